// Radix conversions. Every value is built with exact integer arithmetic: where the
// result has a fixed width the sum wraps as stated for it, and where it has none a value
// too large for 64 bits gives the empty text instead of a wrong digit.
#include <cstdint>

#include "convert/converter.h"
#include "convert/number_rules.h"

namespace tav {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool is_lead_byte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Full-width forms of code page 936 become their half-width characters: the full-width
// ASCII row (0xA3 0xA1 to 0xA3 0xFD) and the ideographic space (0xA1 0xA1). The
// full-width yen and macron of that row have no half-width form in the code page and
// stay as they are.
std::string narrow_full_width(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto lead = static_cast<unsigned char>(text[k]);
    if (!is_lead_byte(lead) || k + 1 == text.size()) {
      out += text[k];
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[k + 1]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFD && trail != 0xA4) {
      out += static_cast<char>(trail - 0x80);
    } else if (lead == 0xA1 && trail == 0xA1) {
      out += ' ';
    } else {
      out += text.substr(k, 2);
    }
    ++k;
  }
  return out;
}

// The digits of value in radix, most significant first; 0 gives "0".
std::string write_digits(std::uint64_t value, unsigned radix) {
  std::string digits;
  do {
    digits.insert(digits.begin(), kAlphabet[value % radix]);
    value /= radix;
  } while (value > 0);
  return digits;
}

// Sum of d * radix^(n - i) over the bytes, d the decimal digit of the byte and 0 for
// any other byte, modulo 2^32.
std::int32_t decimal_digits_in_radix(std::string_view text, std::uint32_t radix) {
  std::uint32_t v = 0;
  for (char c : text) {
    const std::uint32_t d = (c >= '0' && c <= '9') ? static_cast<std::uint32_t>(c - '0') : 0;
    v = v * radix + d;
  }
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::string Converter::convert_radix(std::string_view text, std::int32_t from_radix,
                                     std::int32_t to_radix) const {
  if (from_radix < 2 || from_radix > 36 || to_radix < 2 || to_radix > 36) return {};
  const std::string digits = rt::ascii_upper(narrow_full_width(text));
  const std::string_view valid = kAlphabet.substr(0, static_cast<std::size_t>(from_radix));
  const auto from = static_cast<std::uint64_t>(from_radix);
  std::uint64_t value = 0;
  bool too_large = false;
  for (char c : digits) {
    const std::size_t d = valid.find(c);
    if (d == std::string_view::npos) return {};
    too_large = too_large || __builtin_mul_overflow(value, from, &value) ||
                __builtin_add_overflow(value, d, &value);
  }
  if (from_radix == to_radix) return digits;
  if (too_large) return {};
  return write_digits(value, static_cast<unsigned>(to_radix));
}

std::int32_t Converter::radix_text_to_int(std::string_view text, std::int32_t radix) const {
  // Unsigned arithmetic wraps modulo 2^32 exactly as the result is defined to.
  const auto r = static_cast<std::uint32_t>(radix);
  std::uint32_t v = 0;
  for (char c : rt::ascii_upper(text)) v = v * r + static_cast<std::uint32_t>(detail::hex_place(c));
  return static_cast<std::int32_t>(v);
}

std::string Converter::hex_text_to_decimal_text(std::string_view text) const {
  // A byte that is no digit counts -2, so the value may go below zero, and every step
  // v * 16 + d must stay within the 64-bit long integer. The step is taken as
  // (v -+ 1) * 16 + (+-16 + d), so that a product just past the range that the digit
  // brings back into it (2^63 - 2) is still exact without a wider integer, which the
  // 32-bit Windows build does not have.
  std::int64_t v = 0;
  for (char c : rt::ascii_upper(text)) {
    const std::int64_t d = detail::hex_place(c);
    const std::int64_t toward_zero = v > 0 ? v - 1 : (v < 0 ? v + 1 : 0);
    const std::int64_t rest = (v > 0 ? 16 : (v < 0 ? -16 : 0)) + d;
    std::int64_t next = 0;
    if (__builtin_mul_overflow(toward_zero, std::int64_t{16}, &next) ||
        __builtin_add_overflow(next, rest, &next)) {
      return {};
    }
    v = next;
  }
  return rt::int_text(v);
}

std::string Converter::int_to_hex_text(std::int64_t value, bool dump) const {
  if (dump) {
    // The three lowest of the value's eight bytes, lowest first.
    const auto bits = static_cast<std::uint64_t>(value);
    std::string text;
    for (int k = 0; k < 3; ++k) {
      text += m_md5_digest->byte_to_hex(static_cast<std::uint8_t>((bits >> (8 * k)) & 0xFF));
    }
    return text;
  }
  // A negative value has no digits of its own here; 0 writes "0", which is stripped.
  if (value < 0) return {};
  return strip_leading_zeros(write_digits(static_cast<std::uint64_t>(value), 16));
}

std::string Converter::int_to_binary_text(std::int32_t value) const {
  if (value <= 0) return {};
  return write_digits(static_cast<std::uint64_t>(value), 2);
}

std::int32_t Converter::binary_text_to_int(std::string_view text) const {
  return decimal_digits_in_radix(text, 2);
}

std::string Converter::int_to_octal_text(std::int64_t value) const {
  if (value < 0) return {};
  return strip_leading_zeros(write_digits(static_cast<std::uint64_t>(value), 8));
}

std::string Converter::strip_leading_zeros(std::string_view text) const {
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::int32_t Converter::octal_text_to_int(std::string_view text) const {
  return decimal_digits_in_radix(text, 8);
}

}  // namespace tav
