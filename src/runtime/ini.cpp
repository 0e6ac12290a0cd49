#include "runtime/ini.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/ini_lines.h"
#include "runtime/utf8.h"

namespace rt {
namespace {

using ini::Encoding;
using ini::Line;

bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool is_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

std::string_view trim_bytes(std::string_view text) {
  while (!text.empty() && is_blank_byte(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank_byte(text.back())) text.remove_suffix(1);
  return text;
}

// Where a key was found: the index of its section header (npos when the section is
// missing) and of its line (npos when the key is missing in that section).
struct Place {
  std::size_t section = std::string::npos;
  std::size_t key = std::string::npos;
  std::size_t section_end = std::string::npos;  // one past the section's last line
};

// The first section of that name, and the first key of that name within it, win.
Place find_key(const std::vector<Line>& lines, std::u16string_view section, std::u16string_view key) {
  Place place;
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    if (lines[i].kind == Line::Kind::Section && ini::equals_ignore_ascii_case(lines[i].name, section)) break;
  }
  if (i == lines.size()) return place;
  place.section = i;
  for (++i; i < lines.size() && lines[i].kind != Line::Kind::Section; ++i) {
    if (place.key == std::string::npos && lines[i].kind == Line::Kind::Key &&
        ini::equals_ignore_ascii_case(lines[i].name, key))
      place.key = i;
  }
  place.section_end = i;
  return place;
}

Place find_key(SystemText& text, const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  return find_key(lines, ini::trim(ini::wide_from_936(text, section)), ini::trim(ini::wide_from_936(text, key)));
}

// The key's name as the line spells it, up to its "=": the key keeps its spelling when
// its value changes. A lead byte takes the byte after it, as when the line was read.
std::string_view key_spelling(std::string_view line, Encoding encoding) {
  std::size_t k = 0;
  while (k < line.size() && line[k] != '=') {
    k += encoding == Encoding::Code936 && is_lead_byte(static_cast<unsigned char>(line[k])) ? 2 : 1;
  }
  return trim_bytes(line.substr(0, std::min(k, line.size())));
}

// The value as it is stored: inside a pair of double quotes when the reader would
// otherwise take off quotes of its own.
std::string stored_value(SystemText& text, std::string_view value) {
  const std::u16string units = ini::wide_from_936(text, value);
  if (ini::without_quotes(units).size() == units.size()) return std::string(value);
  return "\"" + std::string(value) + "\"";
}

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The only line that the bytes read as; nothing unless they read as exactly one.
std::optional<Line> single_line(SystemText& text, std::string_view bytes) {
  ini::File file = ini::parse_file(text, bytes);
  if (file.encoding != Encoding::Code936 || file.lines.size() != 1) return std::nullopt;
  return std::move(file.lines.front());
}

// Whether the section header and the key line, as they would be written, read back as
// the very names and value given. A key must also not read as a comment or a header.
bool reads_back(SystemText& text, std::string_view section, std::string_view key, std::string_view value,
                std::string_view stored) {
  if (has_line_break(section) || has_line_break(key) || has_line_break(stored)) return false;
  if (section.empty() || key.empty() || key.front() == ';' || key.front() == '[') return false;
  if (ini::wide_from_936(text, section).find(u']') != std::u16string::npos) return false;
  const auto header = single_line(text, "[" + std::string(section) + "]");
  if (!header || header->kind != Line::Kind::Section || ini::text_936_from_wide(text, header->name) != section) {
    return false;
  }
  const auto entry = single_line(text, std::string(key) + "=" + std::string(stored));
  return entry && entry->kind == Line::Kind::Key && ini::text_936_from_wide(text, entry->name) == key &&
         ini::text_936_from_wide(text, ini::without_quotes(entry->value)) == value;
}

Line new_line(SystemText& text, Encoding encoding, std::string_view line_936) {
  Line line;
  line.bytes = ini::encode_line(text, encoding, line_936);
  return line;
}

std::string join_crlf(const ini::File& file) {
  std::string out(file.encoding == Encoding::Utf8 ? kUtf8ByteOrderMark : std::string_view());
  for (const Line& line : file.lines) {
    out += line.bytes;
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string ini_read(const FileSystem& files, SystemText& text, std::string_view path, std::string_view section,
                     std::string_view key) {
  const FileSystem::ReadResult read = files.read_file(path);
  if (read.status != FileSystem::ReadStatus::Ok) return {};
  const ini::File file = ini::parse_file(text, read.bytes);
  const Place place = find_key(text, file.lines, section, key);
  if (place.key == std::string::npos) return {};
  return ini::text_936_from_wide(text, ini::without_quotes(file.lines[place.key].value));
}

bool ini_write(FileSystem& files, SystemText& text, std::string_view path, std::string_view section,
               std::string_view key, std::string_view value) {
  section = trim_bytes(section);
  key = trim_bytes(key);
  value = trim_bytes(value);
  const std::string stored = stored_value(text, value);
  if (!reads_back(text, section, key, value, stored)) return false;
  const FileSystem::ReadResult read = files.read_file(path);
  // A file that exists but could not be read must not be replaced by one key.
  if (read.status == FileSystem::ReadStatus::Error) return false;
  ini::File file = ini::parse_file(text, read.bytes);
  const Place place = find_key(text, file.lines, section, key);
  std::vector<Line>& lines = file.lines;
  if (place.key != std::string::npos) {
    Line& line = lines[place.key];
    line.bytes = std::string(key_spelling(line.bytes, file.encoding)) + "=" +
                 ini::encode_line(text, file.encoding, stored);
  } else if (place.section != std::string::npos) {
    // After the section's last line that is not blank, so that a blank line that parts
    // it from the next section stays where it was.
    std::size_t at = place.section_end;
    while (at > place.section + 1 && lines[at - 1].kind == Line::Kind::Other &&
           trim_bytes(lines[at - 1].bytes).empty())
      --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                 new_line(text, file.encoding, std::string(key) + "=" + stored));
  } else {
    lines.push_back(new_line(text, file.encoding, "[" + std::string(section) + "]"));
    lines.push_back(new_line(text, file.encoding, std::string(key) + "=" + stored));
  }
  return files.write_file(path, join_crlf(file));
}

}  // namespace rt
