// The keyed stream cipher and its hexadecimal byte list. The cipher is built on RC4's
// state and steps but advances two of its positions further, so its keystream is its
// own. It obfuscates; it does not protect: nothing that must stay secret should rely on
// it, and the key is always the caller's.
#include <array>
#include <cstdint>
#include <utility>

#include "convert/converter.h"
#include "convert/number_rules.h"

namespace tav {
namespace {

// Positions run from 1 to 256 as in the cipher's definition; place 0 is unused.
class Keystream {
 public:
  explicit Keystream(std::string_view key) {
    std::array<std::uint8_t, 257> k{};
    for (int p = 1; p <= 256; ++p) {
      m_s[p] = static_cast<std::uint8_t>(p - 1);
      // The key's bytes repeat to fill the table; an empty key leaves it zero.
      if (!key.empty()) k[p] = static_cast<std::uint8_t>(key[(p - 1) % key.size()]);
    }
    int q = 0;
    for (int p = 1; p <= 256; ++p) {
      q = (q + m_s[p] + k[p]) % 256 + 1;
      std::swap(m_s[p], m_s[q]);
    }
  }

  std::uint8_t next() {
    m_i = (m_i + 1) % 256 + 1;
    m_j = (m_j + m_s[m_i]) % 256 + 1;
    std::swap(m_s[m_i], m_s[m_j]);
    return m_s[(m_s[m_i] + m_s[m_j]) % 256 + 1];
  }

 private:
  std::array<std::uint8_t, 257> m_s{};
  int m_i = 0;
  int m_j = 0;
};

std::string apply_keystream(std::string_view data, std::string_view key) {
  Keystream stream(key);
  std::string out(data);
  for (char& c : out) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ stream.next());
  return out;
}

}  // namespace

std::string Converter::rc4_encrypt_to_hex(std::string_view data, std::string_view key) const {
  std::string text;
  for (char c : apply_keystream(data, key)) {
    text += m_md5_digest->byte_to_hex(static_cast<std::uint8_t>(c));
    text += ',';
  }
  return text;
}

std::string Converter::rc4_decrypt_from_hex(std::string_view text, std::string_view key) const {
  std::string digits;
  for (char c : text) {
    if (c != ',') digits += c;
  }
  std::string bytes;
  for (std::size_t k = 0; k < digits.size(); k += 2) {
    const std::string value = hex_text_to_decimal_text(std::string_view(digits).substr(k, 2));
    bytes += static_cast<char>(detail::number_to_byte(rt::text_to_number(value)));
  }
  std::string plain = apply_keystream(bytes, key);
  // A text ends at its first zero byte.
  plain.resize(plain.find('\0') == std::string::npos ? plain.size() : plain.find('\0'));
  return plain;
}

}  // namespace tav
