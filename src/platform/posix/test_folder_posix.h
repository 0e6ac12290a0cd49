// A fresh folder under the machine's temporary folder for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/posix/code_page_posix.h"
#include "platform/posix/files_posix.h"
#include "runtime/native.h"

namespace px {

class TestFolder {
 public:
  TestFolder() : m_path(rt::make_temporary_folder()) { EXPECT_FALSE(m_path.empty()); }
  ~TestFolder() { m_files.delete_folder(m_path); }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The folder as the core names it (code page 936) and a path inside it.
  const std::string& path() const { return m_path; }
  std::string at(std::string_view relative) const { return m_path + "\\" + std::string(relative); }
  // The same as the system names it, for checks made around the service under test.
  std::string native(std::string_view relative = "") const {
    const std::string core = relative.empty() ? m_path : at(relative);
    return native_path(core).value_or(std::string());
  }

 private:
  FilesPosix m_files;
  std::string m_path;
};

// UTF-8 bytes of a u8 literal, as a file name on disk is spelt.
inline std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace px
