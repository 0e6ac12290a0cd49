#include "runtime/ini_lines.h"

#include "runtime/utf8.h"

namespace rt::ini {
namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

bool is_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Where the line that starts at pos ends, and where the next one starts. CR LF, a lone
// CR and a lone LF each end a line. In a code page 936 file the system decodes before
// it splits, so the byte after a lead byte belongs to that character even when it is a
// CR or LF (only a zero byte never does); the line goes on past it.
std::size_t line_end(std::string_view bytes, std::size_t pos, Encoding encoding, std::size_t& next) {
  std::size_t k = pos;
  while (k < bytes.size() && bytes[k] != '\r' && bytes[k] != '\n') {
    const bool pairs = encoding == Encoding::Code936 && is_lead_byte(static_cast<unsigned char>(bytes[k])) &&
                       k + 1 < bytes.size() && bytes[k + 1] != '\0';
    k += pairs ? 2 : 1;
  }
  next = k;
  if (next < bytes.size() && bytes[next] == '\r') ++next;
  if (next < bytes.size() && bytes[next] == '\n') ++next;
  return k;
}

std::u16string decode(SystemText& text, Encoding encoding, std::string_view bytes) {
  return encoding == Encoding::Utf8 ? utf16_from_utf8(bytes) : wide_from_936(text, bytes);
}

}  // namespace

std::u16string wide_from_936(SystemText& text, std::string_view bytes) {
  if (bytes.empty()) return {};
  std::u16string units(static_cast<std::size_t>(text.multi_byte_to_wide(kCodePageGbk, 0, bytes, {})), u'\0');
  if (units.empty()) return {};
  units.resize(static_cast<std::size_t>(text.multi_byte_to_wide(kCodePageGbk, 0, bytes, units)));
  return units;
}

std::string text_936_from_wide(SystemText& text, std::u16string_view units) {
  if (units.empty()) return {};
  std::string bytes(static_cast<std::size_t>(text.wide_to_multi_byte(kCodePageGbk, 0, units, {})), '\0');
  if (bytes.empty()) return {};
  bytes.resize(static_cast<std::size_t>(text.wide_to_multi_byte(kCodePageGbk, 0, units, bytes)));
  return bytes;
}

std::u16string_view trim(std::u16string_view units) {
  while (!units.empty() && is_blank(units.front())) units.remove_prefix(1);
  while (!units.empty() && is_blank(units.back())) units.remove_suffix(1);
  return units;
}

std::u16string_view without_quotes(std::u16string_view value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool equals_ignore_ascii_case(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (ascii_lower(a[k]) != ascii_lower(b[k])) return false;
  }
  return true;
}

Line parse_line(std::u16string_view units) {
  Line line;
  const std::u16string_view body = trim(units);
  if (body.empty() || body.front() == u';') return line;  // blank or comment
  if (body.front() == u'[') {
    // The section's name ends at the line's last "]"; a line without one is no header,
    // and the system then reads it as a key line.
    const std::size_t close = body.find_last_of(u']');
    if (close != std::u16string_view::npos && close > 0) {
      line.kind = Line::Kind::Section;
      line.name = trim(body.substr(1, close - 1));
      return line;
    }
  }
  // A line without "=" is a key without a value, as the system reads it.
  const std::size_t eq = body.find(u'=');
  line.kind = Line::Kind::Key;
  line.name = trim(body.substr(0, eq));
  if (eq != std::u16string_view::npos) line.value = trim(body.substr(eq + 1));
  return line;
}

File parse_file(SystemText& text, std::string_view bytes) {
  File file;
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    file.encoding = Encoding::Utf8;
    bytes.remove_prefix(kUtf8ByteOrderMark.size());
  }
  // A final line end adds no line.
  for (std::size_t pos = 0, next = 0; pos < bytes.size(); pos = next) {
    const std::size_t end = line_end(bytes, pos, file.encoding, next);
    const std::string_view raw = bytes.substr(pos, end - pos);
    Line line = parse_line(decode(text, file.encoding, raw));
    line.bytes = raw;
    file.lines.push_back(std::move(line));
  }
  return file;
}

std::string encode_line(SystemText& text, Encoding encoding, std::string_view line_936) {
  if (encoding == Encoding::Code936) return std::string(line_936);
  return utf8_from_utf16(wide_from_936(text, line_936));
}

}  // namespace rt::ini
