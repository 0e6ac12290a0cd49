// INI settings files. Invariants: reading any file for any name does not crash; a write
// that answers true reads back as written, and leaves the value of every other key that
// was asked before it unchanged; a refused write changes nothing.
//
// Input: file bytes, section, key, value, a second section and key, separated by 0x01.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/ini.h"
#include "runtime/native.h"

namespace {

// A value reads back as written when it has no blanks around it, which the writer trims.
bool reads_back_unchanged(const std::string& value) {
  if (value.empty()) return true;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !blank(value.front()) && !blank(value.back());
}

// Names compare as the reader takes them: without the blanks around them.
std::string trimmed(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return std::string(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto p = fuzz::pieces(input, '\x01', 6);
  const std::string& section = p[1];
  const std::string& key = p[2];
  const std::string& value = p[3];
  static const auto text = rt::make_native_system_text();
  fuzz::MemoryFiles files;
  files.put("c:/p/a.ini", p[0]);

  (void)rt::ini_read(files, *text, "c:/p/a.ini", section, key);
  const std::string other_before = rt::ini_read(files, *text, "c:/p/a.ini", p[4], p[5]);
  const std::string file_before = files.files().at("c:/p/a.ini");

  const bool written = rt::ini_write(files, *text, "c:/p/a.ini", section, key, value);
  const std::string& file_after = files.files().at("c:/p/a.ini");
  if (!written) {
    fuzz::check(file_after == file_before, "a refused write changed the file");
    return 0;
  }
  if (reads_back_unchanged(value))
    fuzz::check(rt::ini_read(files, *text, "c:/p/a.ini", section, key) == value,
                "a written value does not read back");
  const bool same_key = rt::equals_ignore_case(trimmed(section), trimmed(p[4])) &&
                        rt::equals_ignore_case(trimmed(key), trimmed(p[5]));
  if (!same_key)
    fuzz::check(rt::ini_read(files, *text, "c:/p/a.ini", p[4], p[5]) == other_before,
                "a write changed another key");
  return 0;
}
