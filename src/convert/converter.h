// Conversions between byte sets, texts and numbers: byte and text encodings, a keyed
// stream cipher, code pages and script, cookie dates, character codes and radices. The
// class keeps nothing between calls; bad input gives the result stated for it, never a
// message.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "convert/md5_digest.h"
#include "runtime/system_text.h"
#include "runtime/text.h"

namespace tav {

class Converter {
 public:
  // The operations in the order of the class's table: the generated destroy and copy,
  // then the methods below in declaration order.
  static constexpr std::array<std::string_view, 34> kOperations = {
      "destroy",
      "copy",
      "bytes_to_decimal_text",
      "bytes_to_list_or_hex",
      "list_or_hex_to_bytes",
      "reverse_text",
      "md5_hex",
      "rc4_encrypt_to_hex",
      "rc4_decrypt_from_hex",
      "base64_encode",
      "base64_decode",
      "url_encode",
      "url_decode",
      "percent_hex_to_bytes",
      "bytes_to_percent_hex",
      "gbk_to_utf16",
      "utf16_to_gbk",
      "ansi_to_utf16",
      "simplified_to_traditional",
      "traditional_to_simplified",
      "format_cookie_expiry",
      "char_to_ascii_code",
      "ascii_code_to_char",
      "char_to_zone_position_code",
      "char_to_internal_code_hex",
      "convert_radix",
      "radix_text_to_int",
      "hex_text_to_decimal_text",
      "int_to_hex_text",
      "int_to_binary_text",
      "binary_text_to_int",
      "int_to_octal_text",
      "strip_leading_zeros",
      "octal_text_to_int",
  };

  // The digest object serves the digest text and the hexadecimal bytes; the system text
  // functions serve the code-page and script conversions; process_events, when given,
  // lets the runtime handle pending window events and is called by base64_decode once
  // per group of four characters. All three must outlive the converter.
  Converter(const Md5Digest* md5_digest, rt::SystemText& system_text,
            std::function<void()> process_events = {});

  // Byte and text encodings. Hexadecimal digits written here are upper case.
  std::string bytes_to_decimal_text(std::string_view bytes, bool braces) const;
  std::string bytes_to_list_or_hex(std::string_view bytes, bool as_list) const;
  rt::Bytes list_or_hex_to_bytes(std::string_view text, bool as_list) const;
  std::string reverse_text(std::string_view text) const;

  // The MD5 digest text of the digest object, unchanged.
  std::string md5_hex(std::string_view bytes) const;
  // The keyed stream cipher, written as "XX," per byte and read back from that form.
  std::string rc4_encrypt_to_hex(std::string_view data, std::string_view key) const;
  std::string rc4_decrypt_from_hex(std::string_view text, std::string_view key) const;

  std::string base64_encode(std::string_view bytes) const;
  rt::Bytes base64_decode(std::string_view text) const;
  std::string url_encode(std::string_view text) const;
  std::string url_decode(std::string_view text) const;
  rt::Bytes percent_hex_to_bytes(std::string_view bytes) const;
  std::string bytes_to_percent_hex(std::string_view bytes) const;

  // Code pages and script. UTF-16 is held as little-endian 16-bit units, two bytes each.
  rt::Bytes gbk_to_utf16(std::string_view text) const;
  std::string utf16_to_gbk(std::string_view bytes) const;
  rt::Bytes ansi_to_utf16(std::string_view text) const;
  std::string simplified_to_traditional(std::string_view text) const;
  std::string traditional_to_simplified(std::string_view text) const;

  // Cookie expiry date and single-character codes.
  std::string format_cookie_expiry(const rt::DateTime& time) const;
  std::int32_t char_to_ascii_code(std::string_view text) const;
  std::string ascii_code_to_char(std::int32_t code) const;
  std::string char_to_zone_position_code(std::string_view text) const;
  std::string char_to_internal_code_hex(std::string_view text) const;

  // Radix conversions.
  std::string convert_radix(std::string_view text, std::int32_t from_radix,
                            std::int32_t to_radix) const;
  std::int32_t radix_text_to_int(std::string_view text, std::int32_t radix) const;
  std::string hex_text_to_decimal_text(std::string_view text) const;
  std::string int_to_hex_text(std::int64_t value, bool dump) const;
  std::string int_to_binary_text(std::int32_t value) const;
  std::int32_t binary_text_to_int(std::string_view text) const;
  std::string int_to_octal_text(std::int64_t value) const;
  std::string strip_leading_zeros(std::string_view text) const;
  std::int32_t octal_text_to_int(std::string_view text) const;

 private:
  const Md5Digest* m_md5_digest;
  rt::SystemText* m_system_text;
  std::function<void()> m_process_events;
};

// Output buffers of the code-page conversions: n zero bytes, and n spaces; both are
// empty for n of 0 or less.
rt::Bytes make_zero_bytes(std::int32_t n);
std::string make_spaces(std::int32_t n);

}  // namespace tav
