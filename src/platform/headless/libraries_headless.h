// Libraries on the headless machine: a library "loads" when its file exists on the
// machine's file system and its path is a full path, as Windows' loader would find it;
// every call made is kept in a journal with copies of its arguments, and nothing runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace hl {

class LibrariesHeadless : public rt::Libraries {
 public:
  struct Call {
    std::string library;      // the path the call named
    std::string export_name;
    std::vector<rt::LibraryArgument> arguments;
  };

  explicit LibrariesHeadless(const rt::FileSystem& files) : m_files(files) {}

  bool call(std::string_view library_path, std::string_view export_name,
            const std::vector<rt::LibraryArgument>& arguments) override;

  // The calls made, in order; a refused call is not in it.
  const std::vector<Call>& calls() const { return m_calls; }
  // The exports that every library offers from now on; until this is called, every
  // export a call names is found.
  void set_exports_for_testing(std::vector<std::string> names) { m_exports = std::move(names); }

 private:
  const rt::FileSystem& m_files;
  std::optional<std::vector<std::string>> m_exports;
  std::vector<Call> m_calls;
};

}  // namespace hl
