// Unpacking an archive into a folder. Every entry is checked before the first is written:
// a package that cannot be unpacked whole writes nothing, so that no version file of one
// package ever stands beside the data of another.
#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "runtime/zip_reader.h"

namespace rt {
namespace {

bool is_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Strict UTF-8 to UTF-16: an overlong form, a surrogate, a code point beyond U+10FFFF or a
// cut sequence gives nothing.
std::optional<std::u16string> utf16_from_utf8(std::string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int trail = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                                                                    : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
    if (trail < 0 || text.size() - i <= static_cast<std::size_t>(trail)) return std::nullopt;
    char32_t code = trail == 0 ? lead : lead & (0x3F >> trail);
    for (int k = 1; k <= trail; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[trail] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += static_cast<std::size_t>(trail) + 1;
  }
  return out;
}

std::u16string utf16_from_cp936(SystemText& text, std::string_view bytes) {
  std::u16string units(static_cast<std::size_t>(std::max(0, text.multi_byte_to_wide(kCodePageGbk, 0, bytes, {}))), u'\0');
  if (!units.empty()) units.resize(static_cast<std::size_t>(std::max(0, text.multi_byte_to_wide(kCodePageGbk, 0, bytes, units))));
  return units;
}

std::string cp936_from_utf16(SystemText& text, std::u16string_view units) {
  std::string bytes(static_cast<std::size_t>(std::max(0, text.wide_to_multi_byte(kCodePageGbk, 0, units, {}))), '\0');
  if (!bytes.empty()) bytes.resize(static_cast<std::size_t>(std::max(0, text.wide_to_multi_byte(kCodePageGbk, 0, units, bytes))));
  return bytes;
}

// The name as code page 936 bytes, exactly: a UTF-8 name is converted, and either kind
// must come back unchanged from code page 936, so that a character that the code page
// cannot hold (or holds only as a look-alike) never names a file.
std::optional<std::string> cp936_name(SystemText& text, const ZipEntry& entry) {
  const bool ascii = std::all_of(entry.name.begin(), entry.name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return entry.name;
  std::u16string units;
  if (entry.utf8_name) {
    const auto decoded = utf16_from_utf8(entry.name);
    if (!decoded) return std::nullopt;
    units = *decoded;
  } else {
    units = utf16_from_cp936(text, entry.name);
  }
  const std::string bytes = cp936_from_utf16(text, units);
  if (bytes.empty() || utf16_from_cp936(text, bytes) != units) return std::nullopt;
  if (!entry.utf8_name && bytes != entry.name) return std::nullopt;
  return bytes;
}

// Whether the name stays inside the target folder. Checked on the stored bytes with
// every "\" byte taken as a separator, whatever character it may belong to, so that no
// reading of the name by any file system can climb out. A component made only of dots and
// blanks is refused too, since Windows drops trailing dots and blanks and would read
// ".. " or "..." as "..". A ":" is never part of a safe name: it marks a drive letter or a
// Windows alternate data stream.
bool is_confined(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t pos = 0;
  while (pos <= name.size()) {
    std::size_t end = name.find_first_of("/\\", pos);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(pos, end - pos);
    const bool dots_and_blanks = !part.empty() && part.find_first_not_of(". ") == std::string_view::npos;
    if (dots_and_blanks && part != ".") return false;
    pos = end + 1;
  }
  return true;
}

// Windows names no file with a control character or one of < > " | ? *; the trail byte
// of a double-byte character is part of that character and may have any such value.
bool allowed_on_windows(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (is_lead_byte(c)) {
      ++i;
      continue;
    }
    if (c < 0x20 || std::string_view("<>\"|?*").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

// The folders of the entry's path that must exist before it is written, outermost first.
std::vector<std::string> parent_folders(std::string_view path) {
  std::vector<std::string> folders;
  for (std::size_t at = path.find('/'); at != std::string_view::npos; at = path.find('/', at + 1)) {
    if (at > 0) folders.emplace_back(path.substr(0, at));
  }
  return folders;
}

struct Planned {
  std::string name;  // code page 936, "/" separated; a folder ends in "/"
  const ZipEntry* entry;
};

// Every entry's name, each allowed, and no path both a file and a folder (compared as
// Windows compares names, ignoring ASCII case).
std::optional<std::vector<Planned>> plan(SystemText& text, const std::vector<ZipEntry>& entries) {
  std::vector<Planned> planned;
  std::map<std::string, bool> kinds;  // folded path -> is a folder
  const auto claim = [&kinds](std::string_view path, bool folder) {
    std::string key = ascii_lower(path);
    if (!key.empty() && key.back() == '/') key.pop_back();
    const auto [it, added] = kinds.emplace(std::move(key), folder);
    return added || it->second == folder;
  };
  for (const ZipEntry& e : entries) {
    const std::optional<std::string> name = cp936_name(text, e);
    if (!name || !is_confined(*name) || !allowed_on_windows(*name)) return std::nullopt;
    for (const std::string& sub : parent_folders(*name))
      if (!claim(sub, true)) return std::nullopt;
    if (!claim(*name, e.is_folder)) return std::nullopt;
    planned.push_back({*name, &e});
  }
  return planned;
}

// Nothing on disk stands where the plan needs the other kind of entry.
bool fits_folder(const FileSystem& files, const std::string& root, const std::vector<Planned>& planned) {
  for (const Planned& p : planned) {
    for (const std::string& sub : parent_folders(p.name))
      if (files.exists(root + sub) && !files.is_folder(root + sub)) return false;
    if (!p.entry->is_folder && files.is_folder(root + p.name)) return false;
  }
  return true;
}

}  // namespace

bool unzip_to_folder(FileSystem& files, SystemText& text, std::string_view archive_path, std::string_view folder) {
  const FileSystem::ReadResult archive = files.read_file(archive_path);
  if (archive.status != FileSystem::ReadStatus::Ok) return false;
  std::vector<ZipEntry> entries;
  if (!read_zip(archive.bytes, entries)) return false;
  const std::optional<std::vector<Planned>> planned = plan(text, entries);
  const std::string root = std::string(folder) + "/";
  if (!planned || !fits_folder(files, root, *planned)) return false;
  if (files.exists(folder) && !files.is_folder(folder)) return false;
  if (!files.create_folder(folder)) return false;
  for (const Planned& p : *planned) {
    for (const std::string& sub : parent_folders(p.name)) {
      if (!files.create_folder(root + sub)) return false;
    }
    if (p.entry->is_folder) continue;
    if (!files.write_file(root + p.name, p.entry->data)) return false;
  }
  return true;
}

}  // namespace rt
