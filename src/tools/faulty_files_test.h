// The machine's files with switches that make reads or writes of chosen files fail, as a
// file another user made write-only, a damaged disk or a full disk makes them fail.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/forwarding_files_test.h"
#include "runtime/services.h"

namespace tav::testing {

class FaultyFiles : public rt::testing::ForwardingFiles {
 public:
  explicit FaultyFiles(rt::FileSystem& real) : ForwardingFiles(real) {}

  ReadResult read_file(std::string_view path) const override {
    if (matches(unreadable, path)) return {ReadStatus::Error, {}};
    return ForwardingFiles::read_file(path);
  }
  bool write_file(std::string_view path, std::string_view bytes) override {
    return !matches(unwritable, path) && ForwardingFiles::write_file(path, bytes);
  }
  bool append_file(std::string_view path, std::string_view bytes) override {
    return !matches(unwritable, path) && ForwardingFiles::append_file(path, bytes);
  }
  std::unique_ptr<rt::AppendFile> open_for_append(std::string_view path) override {
    return matches(unwritable, path) ? nullptr : ForwardingFiles::open_for_append(path);
  }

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
};

}  // namespace tav::testing
