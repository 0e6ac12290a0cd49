// A file system that hands every call to another one: tests that make some calls fail or
// note them derive from it and override only those.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/services.h"

namespace rt::testing {

class ForwardingFiles : public FileSystem {
 public:
  explicit ForwardingFiles(FileSystem& real) : m_real(real) {}

  ReadResult read_file(std::string_view path) const override { return m_real.read_file(path); }
  bool write_file(std::string_view path, std::string_view bytes) override { return m_real.write_file(path, bytes); }
  bool append_file(std::string_view path, std::string_view bytes) override {
    return m_real.append_file(path, bytes);
  }
  std::unique_ptr<AppendFile> open_for_append(std::string_view path) override {
    return m_real.open_for_append(path);
  }
  std::int64_t file_length(std::string_view path) const override { return m_real.file_length(path); }
  bool exists(std::string_view path) const override { return m_real.exists(path); }
  bool is_folder(std::string_view path) const override { return m_real.is_folder(path); }
  bool delete_file(std::string_view path) override { return m_real.delete_file(path); }
  bool delete_folder(std::string_view path) override { return m_real.delete_folder(path); }
  bool create_folder(std::string_view path) override { return m_real.create_folder(path); }
  std::vector<FindEntry> find_files(std::string_view folder, std::string_view pattern) const override {
    return m_real.find_files(folder, pattern);
  }
  bool set_hidden(std::string_view path, bool hidden) override { return m_real.set_hidden(path, hidden); }

 protected:
  FileSystem& real() const { return m_real; }

 private:
  FileSystem& m_real;
};

}  // namespace rt::testing
