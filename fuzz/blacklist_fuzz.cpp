// The parent's URL blacklist file, which the parent may edit by hand. Invariants: no
// entry holds the separator, starts or ends with a line break, or is only blanks; an
// append keeps the file's bytes and adds exactly the new entry; the entries written read
// back as they were; a file that cannot be read or written is left as it was.
//
// Input: the file's bytes, then 0x01 and the entry to add.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/url_blacklist.h"

namespace {

constexpr char kFolder[] = "c:/p";

bool is_blank_only(const std::string& entry) {
  return !entry.empty() && entry.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

void check_entries(const std::vector<std::string>& entries) {
  for (const std::string& e : entries) {
    fuzz::check(e.find('*') == std::string::npos, "an entry holds the separator");
    fuzz::check(e.empty() || (e.front() != '\r' && e.front() != '\n' && e.back() != '\r' && e.back() != '\n'),
                "an entry keeps a line break around it");
    fuzz::check(!is_blank_only(e), "an entry of blanks only");
  }
}

// An entry the editor takes: no separator, and something besides blanks and line breaks
// with no line break around it.
bool addable(const std::string& entry) {
  return !entry.empty() && entry.find('*') == std::string::npos && !is_blank_only(entry) &&
         entry.front() != '\r' && entry.front() != '\n' && entry.back() != '\r' && entry.back() != '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto p = fuzz::pieces(input, '\x01', 2);
  const std::string& file = p[0];
  const std::string& entry = p[1];

  fuzz::MemoryFiles files;
  files.put_folder(kFolder);
  files.put(tav::blacklist_file_path(kFolder), file);
  const std::vector<std::string> before = tav::read_blacklist_file(files, kFolder);
  check_entries(before);

  // A file that cannot be read or written is left as it was.
  files.fail_reads = true;
  fuzz::check(tav::append_blacklist_entry(files, kFolder, "x") == tav::BlacklistChange::Unreadable,
              "an unreadable file took an entry");
  files.fail_reads = false;
  files.fail_writes = true;
  fuzz::check(tav::append_blacklist_entry(files, kFolder, "x") == tav::BlacklistChange::NotWritten,
              "a failed write was reported as done");
  files.fail_writes = false;
  fuzz::check(files.files().at(fuzz::MemoryFiles::key(tav::blacklist_file_path(kFolder))) == file,
              "a refused change touched the file");

  if (addable(entry)) {
    fuzz::check(tav::append_blacklist_entry(files, kFolder, entry) == tav::BlacklistChange::Done,
                "an append failed");
    const std::string& after = files.files().at(fuzz::MemoryFiles::key(tav::blacklist_file_path(kFolder)));
    fuzz::check(after.compare(0, file.size(), file) == 0, "an append changed the bytes already there");
    std::vector<std::string> expected = before;
    expected.push_back(entry);
    fuzz::check(tav::read_blacklist_file(files, kFolder) == expected, "an append did not add exactly the entry");
  }

  std::vector<std::string> kept;
  for (const std::string& e : before)
    if (!e.empty()) kept.push_back(e);
  fuzz::check(tav::write_blacklist_file(files, kFolder, kept) == tav::BlacklistChange::Done, "a write failed");
  fuzz::check(tav::read_blacklist_file(files, kFolder) == kept, "written entries do not read back");
  return 0;
}
