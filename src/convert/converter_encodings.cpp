// Byte and text encodings: decimal, list and hexadecimal dumps, reversal, Base64, URL
// percent-escapes and percent-hex dumps.
#include <algorithm>
#include <cstdint>

#include "convert/converter.h"
#include "convert/number_rules.h"

namespace tav {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::uint8_t byte_at(std::string_view bytes, std::size_t k) {
  return static_cast<std::uint8_t>(bytes[k]);
}

void append_hex(std::string& out, std::uint8_t b) {
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 0x0F];
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_url_kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("*,-./@_").find(c) != std::string_view::npos;
}

// Spaces, tabs and line breaks of any kind are dropped before the text is cut into
// groups, so that Base64 wrapped at any line length decodes as one run.
std::string without_blanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

// One group of up to four characters: the values of the characters found in the
// alphabet up to the first that is not, and the bytes those values complete.
void decode_base64_group(std::string_view group, rt::Bytes& out) {
  std::uint32_t values[4] = {0, 0, 0, 0};
  std::size_t found = 0;
  while (found < group.size()) {
    const std::size_t v = kBase64Alphabet.find(group[found]);
    if (v == std::string_view::npos) break;
    values[found++] = static_cast<std::uint32_t>(v);
  }
  const std::uint32_t bits = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
  // Four values complete three bytes, three complete two, two complete one.
  const std::size_t complete = found < 2 ? 0 : found - 1;
  for (std::size_t k = 0; k < complete; ++k)
    out += static_cast<char>((bits >> (16 - 8 * k)) & 0xFF);
}

}  // namespace

std::string Converter::bytes_to_decimal_text(std::string_view bytes, bool braces) const {
  std::string text;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (braces) text += '{';
    text += rt::int_text(byte_at(bytes, k));
    if (braces) text += '}';
  }
  return text;
}

std::string Converter::bytes_to_list_or_hex(std::string_view bytes, bool as_list) const {
  std::string text;
  if (as_list) {
    text += '{';
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      if (k > 0) text += ',';
      text += rt::int_text(byte_at(bytes, k));
    }
    text += '}';
    return text;
  }
  for (std::size_t k = 0; k < bytes.size(); ++k) append_hex(text, byte_at(bytes, k));
  return text;
}

rt::Bytes Converter::list_or_hex_to_bytes(std::string_view text, bool as_list) const {
  rt::Bytes bytes;
  if (as_list) {
    // The enclosing characters are dropped unseen; a text too short to hold both gives
    // no bytes.
    if (text.size() < 2) return bytes;
    for (const std::string& piece : rt::split_text(text.substr(1, text.size() - 2), ",")) {
      bytes += static_cast<char>(detail::number_to_byte(rt::text_to_number(piece)));
    }
    return bytes;
  }
  const std::string digits = text.size() % 2 == 1 ? "0" + std::string(text) : std::string(text);
  for (std::size_t k = 0; k < digits.size(); k += 2) {
    const std::int32_t value = radix_text_to_int(std::string_view(digits).substr(k, 2), 16);
    bytes += static_cast<char>(detail::number_to_byte(value));
  }
  return bytes;
}

std::string Converter::reverse_text(std::string_view text) const {
  return std::string(text.rbegin(), text.rend());
}

std::string Converter::base64_encode(std::string_view bytes) const {
  std::string text;
  for (std::size_t k = 0; k < bytes.size(); k += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - k);
    std::uint32_t bits = 0;
    for (std::size_t m = 0; m < 3; ++m) bits = (bits << 8) | (m < n ? byte_at(bytes, k + m) : 0u);
    for (std::size_t m = 0; m < 4; ++m) {
      text += m <= n ? kBase64Alphabet[(bits >> (18 - 6 * m)) & 0x3F] : '=';
    }
  }
  return text;
}

rt::Bytes Converter::base64_decode(std::string_view text) const {
  const std::string clean = without_blanks(text);
  rt::Bytes bytes;
  for (std::size_t k = 0; k < clean.size(); k += 4) {
    decode_base64_group(std::string_view(clean).substr(k, 4), bytes);
    if (m_process_events) m_process_events();
  }
  return bytes;
}

std::string Converter::url_encode(std::string_view text) const {
  std::string out;
  for (char c : text) {
    if (is_url_kept(c)) {
      out += c;
    } else {
      out += '%';
      append_hex(out, static_cast<std::uint8_t>(c));
    }
  }
  return out;
}

std::string Converter::url_decode(std::string_view text) const {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // A "%" that does not start an escape of two hexadecimal digits, the end of the
    // text included, stands for itself.
    if (text[k] == '%' && k + 2 < text.size()) {
      const int high = detail::hex_place(upper(text[k + 1]));
      const int low = detail::hex_place(upper(text[k + 2]));
      if (high >= 0 && low >= 0) {
        // A text holds no zero byte, so an escaped zero adds nothing.
        if (high != 0 || low != 0) out += static_cast<char>(high * 16 + low);
        k += 2;
        continue;
      }
    }
    out += text[k];
  }
  return out;
}

rt::Bytes Converter::percent_hex_to_bytes(std::string_view bytes) const {
  std::string digits;
  for (char c : bytes) {
    if (c != '%') digits += c;
  }
  // Letters count from "A" as 10 and every other byte from "0" as 0, without a check;
  // the pair is kept to its low eight bits.
  auto value = [](char c) {
    const int b = static_cast<std::uint8_t>(c);
    return b > '@' ? b - 55 : b - 48;
  };
  rt::Bytes out;
  for (std::size_t k = 0; k + 1 < digits.size(); k += 2) {
    out += static_cast<char>((16 * value(digits[k]) + value(digits[k + 1])) & 0xFF);
  }
  out += '\0';
  return out;
}

std::string Converter::bytes_to_percent_hex(std::string_view bytes) const {
  std::string text;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    text += '%';
    append_hex(text, byte_at(bytes, k));
  }
  return text;
}

}  // namespace tav
