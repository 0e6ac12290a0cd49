// Code-page and script conversions: thin layers over the system text functions, each
// counting first and then filling a buffer of that size, as the system's own callers do.
#include <algorithm>
#include <cstdint>
#include <span>

#include "convert/converter.h"

namespace tav {
namespace {

// A text as a zero-terminated text reads: up to its first zero byte.
std::string_view until_zero(std::string_view text) {
  return text.substr(0, std::min(text.size(), text.find('\0')));
}

rt::Bytes units_to_bytes(const std::u16string& units) {
  rt::Bytes bytes = make_zero_bytes(static_cast<std::int32_t>(2 * units.size()));
  for (std::size_t k = 0; k < units.size(); ++k) {
    bytes[2 * k] = static_cast<char>(units[k] & 0xFF);
    bytes[2 * k + 1] = static_cast<char>(units[k] >> 8);
  }
  return bytes;
}

// The whole little-endian units of the byte set; an odd last byte is no unit.
std::u16string bytes_to_units(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t k = 0; k < units.size(); ++k) {
    units[k] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * k]) |
                                     (static_cast<std::uint8_t>(bytes[2 * k + 1]) << 8));
  }
  return units;
}

// Converts a text with its terminating zero into UTF-16, so that the result ends with a
// zero unit. An empty text reaches the system function as no text at all, which fails
// and gives an empty result.
rt::Bytes terminated_to_utf16(rt::SystemText& system_text, std::uint32_t code_page,
                              std::string_view text) {
  const std::string terminated = std::string(text) + '\0';
  const std::string_view input = text.empty() ? std::string_view() : std::string_view(terminated);
  const int n = system_text.multi_byte_to_wide(code_page, 0, input, {});
  std::u16string buffer(static_cast<std::size_t>(std::max(n, 0)), u'\0');
  system_text.multi_byte_to_wide(code_page, 0, input, buffer);
  return units_to_bytes(buffer);
}

// The script conversions write into a buffer of spaces as long as the text; what the
// system function does not write stays a space.
std::string map_script(rt::SystemText& system_text, std::uint32_t flags, std::string_view text) {
  const std::string_view input = until_zero(text);
  std::string buffer = make_spaces(static_cast<std::int32_t>(input.size()));
  system_text.lc_map_string(rt::kLocaleChinesePrc, flags, input, std::span<char>(buffer));
  return buffer;
}

}  // namespace

rt::Bytes make_zero_bytes(std::int32_t n) {
  return n > 0 ? rt::Bytes(static_cast<std::size_t>(n), '\0') : rt::Bytes();
}

std::string make_spaces(std::int32_t n) {
  return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

rt::Bytes Converter::gbk_to_utf16(std::string_view text) const {
  return terminated_to_utf16(*m_system_text, rt::kCodePageGbk, until_zero(text));
}

std::string Converter::utf16_to_gbk(std::string_view bytes) const {
  const std::u16string units = bytes_to_units(bytes);
  const int size =
      m_system_text->wide_to_multi_byte(rt::kCodePageGbk, rt::kWideCompositeCheck, units, {});
  rt::Bytes buffer = make_zero_bytes(size);
  m_system_text->wide_to_multi_byte(rt::kCodePageGbk, rt::kWideCompositeCheck, units,
                                    std::span<char>(buffer));
  // A zero unit, the terminator or one inside the text, ends the text.
  return std::string(until_zero(buffer));
}

rt::Bytes Converter::ansi_to_utf16(std::string_view text) const {
  const std::string_view input = until_zero(text);
  if (input.empty()) return rt::Bytes(2, '\0');
  return terminated_to_utf16(*m_system_text, rt::kCodePageAnsi, input);
}

std::string Converter::simplified_to_traditional(std::string_view text) const {
  return map_script(*m_system_text, rt::kMapTraditionalChinese, text);
}

std::string Converter::traditional_to_simplified(std::string_view text) const {
  return map_script(*m_system_text, rt::kMapSimplifiedChinese, text);
}

}  // namespace tav
