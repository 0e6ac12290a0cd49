// A fresh folder under the machine's temporary folder for one test, reached through the
// back end's own file system, and removed again when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "runtime/native.h"
#include "runtime/services.h"

namespace rt {

class NativeTestFolder {
 public:
  NativeTestFolder() : files(make_native_file_system()), m_path(make_temporary_folder()) {
    EXPECT_FALSE(m_path.empty());
  }
  ~NativeTestFolder() { files->delete_folder(m_path); }
  NativeTestFolder(const NativeTestFolder&) = delete;
  NativeTestFolder& operator=(const NativeTestFolder&) = delete;

  // The folder (code page 936, no trailing separator) and a path inside it.
  const std::string& path() const { return m_path; }
  std::string at(std::string_view relative) const { return m_path + "\\" + std::string(relative); }

  std::unique_ptr<FileSystem> files;

 private:
  std::string m_path;
};

}  // namespace rt
