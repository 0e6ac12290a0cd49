// The machine's files with switches that make reads or writes of chosen files fail, as a
// file another user made write-only, a damaged disk or a full disk makes them fail.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/services.h"

namespace tav::testing {

class FaultyFiles : public rt::FileSystem {
 public:
  explicit FaultyFiles(rt::FileSystem& real) : m_real(real) {}

  ReadResult read_file(std::string_view path) const override {
    if (matches(unreadable, path)) return {ReadStatus::Error, {}};
    return m_real.read_file(path);
  }
  bool write_file(std::string_view path, std::string_view bytes) override {
    return !matches(unwritable, path) && m_real.write_file(path, bytes);
  }
  bool append_file(std::string_view path, std::string_view bytes) override {
    return !matches(unwritable, path) && m_real.append_file(path, bytes);
  }
  std::unique_ptr<rt::AppendFile> open_for_append(std::string_view path) override {
    return matches(unwritable, path) ? nullptr : m_real.open_for_append(path);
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

  // Files whose path ends in this name (after "\" or "/") fail; "" names none, "*" all.
  std::string unreadable;
  std::string unwritable;

 private:
  static bool matches(std::string_view name, std::string_view path) {
    if (name.empty()) return false;
    if (name == "*") return true;
    if (!path.ends_with(name) || path.size() == name.size()) return false;
    const char before = path[path.size() - name.size() - 1];
    return before == '\\' || before == '/';
  }

  rt::FileSystem& m_real;
};

}  // namespace tav::testing
