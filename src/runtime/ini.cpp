#include "runtime/ini.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/text.h"

namespace rt {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The first "]" that is a character of its own. "]" (0x5D) is also a valid trail byte of
// code page 936, and Windows reads the file as characters, so such a trail byte belongs
// to the section's name.
std::size_t find_closing_bracket(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (is_lead_byte(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    if (text[i] == ']') return i;
  }
  return std::string_view::npos;
}

// One line of the file as it was read (without its line end) and what it means.
struct IniLine {
  enum class Kind { Other, Section, Key };
  std::string text;
  Kind kind = Kind::Other;
  std::string name;   // section or key name, trimmed
  std::string value;  // key value, trimmed
};

IniLine parse_line(std::string_view text) {
  IniLine line;
  line.text = text;
  const std::string_view body = trim(text);
  if (body.empty() || body.front() == ';') return line;  // blank or comment
  if (body.front() == '[') {
    const std::size_t close = find_closing_bracket(body, 1);
    if (close != std::string_view::npos) {
      line.kind = IniLine::Kind::Section;
      line.name = trim(body.substr(1, close - 1));
      return line;
    }
    // Without "]" the line is no section header; Windows then reads it as a key line.
  }
  // "=" (0x3D) cannot be a trail byte, so a plain byte search is exact. A line without
  // "=" is a key without a value, as Windows reads it.
  const std::size_t eq = body.find('=');
  line.kind = IniLine::Kind::Key;
  line.name = trim(body.substr(0, eq));
  if (eq != std::string_view::npos) line.value = trim(body.substr(eq + 1));
  return line;
}

// The file's lines; both CRLF and LF end a line, and a final line end adds no line.
std::vector<IniLine> parse_ini(std::string_view bytes) {
  std::vector<IniLine> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(pos, end - pos);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back(parse_line(text));
    pos = end + 1;
  }
  return lines;
}

// Where a key was found: the index of its section header (npos when the section is
// missing) and of its line (npos when the key is missing in that section).
struct IniPlace {
  std::size_t section = std::string::npos;
  std::size_t key = std::string::npos;
  std::size_t section_end = std::string::npos;  // one past the section's last line
};

// The first section of that name, and the first key of that name within it, win.
IniPlace find_key(const std::vector<IniLine>& lines, std::string_view section, std::string_view key) {
  IniPlace place;
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    if (lines[i].kind == IniLine::Kind::Section && equals_ignore_case(lines[i].name, section)) break;
  }
  if (i == lines.size()) return place;
  place.section = i;
  for (++i; i < lines.size() && lines[i].kind != IniLine::Kind::Section; ++i) {
    if (place.key == std::string::npos && lines[i].kind == IniLine::Kind::Key &&
        equals_ignore_case(lines[i].name, key))
      place.key = i;
  }
  place.section_end = i;
  return place;
}

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Names and values that could not be read back as written are refused: a line break
// would start another line, "=" would end the key early, and a key that begins with ";"
// or "[" would read as a comment or a section header.
bool can_write(std::string_view section, std::string_view key, std::string_view value) {
  if (has_line_break(section) || has_line_break(key) || has_line_break(value)) return false;
  if (find_closing_bracket(section, 0) != std::string_view::npos) return false;
  if (key.empty() || key.find('=') != std::string_view::npos) return false;
  return key.front() != ';' && key.front() != '[';
}

std::string join_crlf(const std::vector<IniLine>& lines) {
  std::string out;
  for (const IniLine& line : lines) {
    out += line.text;
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string ini_read(const FileSystem& files, std::string_view path, std::string_view section,
                     std::string_view key) {
  const FileSystem::ReadResult file = files.read_file(path);
  if (file.status != FileSystem::ReadStatus::Ok) return {};
  const std::vector<IniLine> lines = parse_ini(file.bytes);
  const IniPlace place = find_key(lines, trim(section), trim(key));
  return place.key == std::string::npos ? std::string() : lines[place.key].value;
}

bool ini_write(FileSystem& files, std::string_view path, std::string_view section,
               std::string_view key, std::string_view value) {
  section = trim(section);
  key = trim(key);
  value = trim(value);
  if (!can_write(section, key, value)) return false;
  const FileSystem::ReadResult file = files.read_file(path);
  // A file that exists but could not be read must not be replaced by one key.
  if (file.status == FileSystem::ReadStatus::Error) return false;
  std::vector<IniLine> lines = parse_ini(file.bytes);
  const IniPlace place = find_key(lines, section, key);
  const std::string key_line = std::string(key) + "=" + std::string(value);
  if (place.key != std::string::npos) {
    // The key keeps the spelling the file gave it.
    lines[place.key] = parse_line(lines[place.key].name + "=" + std::string(value));
  } else if (place.section != std::string::npos) {
    // After the section's last line that is not blank, so that a blank line that parts
    // it from the next section stays where it was.
    std::size_t at = place.section_end;
    while (at > place.section + 1 && trim(lines[at - 1].text).empty()) --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), parse_line(key_line));
  } else {
    lines.push_back(parse_line("[" + std::string(section) + "]"));
    lines.push_back(parse_line(key_line));
  }
  return files.write_file(path, join_crlf(lines));
}

}  // namespace rt
