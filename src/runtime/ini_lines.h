// The lines of an INI file as the system's profile reader sees them: the file's encoding
// (code page 936, or UTF-8 after a byte-order mark), where its lines end, and what each
// line declares. Shared by ini_read and ini_write; not part of the runtime's API.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/system_text.h"

namespace rt::ini {

enum class Encoding { Code936, Utf8 };

// One line of the file: its bytes as they were (without the line end) and what it
// means, its names and value as UTF-16, trimmed, the value with its quotes.
struct Line {
  enum class Kind { Other, Section, Key };
  std::string bytes;
  Kind kind = Kind::Other;
  std::u16string name;
  std::u16string value;
};

struct File {
  Encoding encoding = Encoding::Code936;
  std::vector<Line> lines;
};

// Code page 936 text to UTF-16 and back, with the system's own conversions ("" for "").
std::u16string wide_from_936(SystemText& text, std::string_view bytes);
std::string text_936_from_wide(SystemText& text, std::u16string_view units);

// Splits the file's bytes into lines and reads each.
File parse_file(SystemText& text, std::string_view bytes);

// What one line, given as UTF-16, declares.
Line parse_line(std::u16string_view units);

// A line of text in the file's encoding: the bytes themselves for code page 936.
std::string encode_line(SystemText& text, Encoding encoding, std::string_view line_936);

// Trimmed of the blanks the reader trims (space, tab, vertical tab, form feed).
std::u16string_view trim(std::u16string_view units);

// The value as the reader answers it: one pair of matching quotes around it is taken off.
std::u16string_view without_quotes(std::u16string_view value);

bool equals_ignore_ascii_case(std::u16string_view a, std::u16string_view b);

}  // namespace rt::ini
