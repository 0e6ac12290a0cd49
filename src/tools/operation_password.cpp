#include "tools/operation_password.h"

#include <vector>

namespace tav {
namespace {

constexpr std::size_t kSha256Bytes = 32;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // upper-case digits are not the stored form
}

// Exactly 2 x size lower-case hex digits, as bytes.
std::optional<rt::Bytes> parse_hex(std::string_view text, std::size_t size) {
  if (text.size() != 2 * size) return std::nullopt;
  rt::Bytes out;
  out.reserve(size);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = hex_value(text[i]);
    const int lo = hex_value(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  return out;
}

std::optional<std::uint32_t> parse_iterations(std::string_view text) {
  if (text.empty() || text.size() > 8 || text[0] == '0') return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value < kMinPasswordIterations || value > kMaxPasswordIterations) return std::nullopt;
  return value;
}

// The pieces between "$" signs, empty ones included.
std::vector<std::string_view> split_fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find('$', start);
    fields.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return fields;
    start = at + 1;
  }
}

}  // namespace

std::string lower_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char b : bytes) {
    const auto v = static_cast<unsigned char>(b);
    out.push_back(kDigits[v >> 4]);
    out.push_back(kDigits[v & 0x0F]);
  }
  return out;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff = static_cast<unsigned char>(diff | (static_cast<unsigned char>(a[i]) ^
                                              static_cast<unsigned char>(b[i])));
  }
  return diff == 0;
}

std::optional<PasswordHash> parse_password_hash(std::string_view stored) {
  const std::vector<std::string_view> fields = split_fields(stored);
  if (fields.size() != 4 || fields[0] != kPasswordHashName) return std::nullopt;
  const auto iterations = parse_iterations(fields[1]);
  auto salt = parse_hex(fields[2], kPasswordSaltBytes);
  auto key = parse_hex(fields[3], kPasswordKeyBytes);
  if (!iterations || !salt || !key) return std::nullopt;
  return PasswordHash{*iterations, std::move(*salt), std::move(*key)};
}

std::optional<std::string> make_password_hash(rt::Crypto& crypto, std::string_view password,
                                              std::uint32_t iterations) {
  if (iterations < kMinPasswordIterations || iterations > kMaxPasswordIterations) {
    return std::nullopt;
  }
  const auto salt = crypto.random_bytes(kPasswordSaltBytes);
  if (!salt || salt->size() != kPasswordSaltBytes) return std::nullopt;
  const auto key = crypto.pbkdf2_sha256(password, *salt, iterations, kPasswordKeyBytes);
  if (!key || key->size() != kPasswordKeyBytes) return std::nullopt;
  return std::string(kPasswordHashName) + "$" + std::to_string(iterations) + "$" +
         lower_hex(*salt) + "$" + lower_hex(*key);
}

bool check_operation_password(rt::Crypto& crypto, std::string_view stored, std::string_view typed) {
  if (const auto hash = parse_password_hash(stored)) {
    const auto key = crypto.pbkdf2_sha256(typed, hash->salt, hash->iterations, kPasswordKeyBytes);
    return key && constant_time_equal(*key, hash->key);
  }
  // A plain value: comparing digests keeps the time independent of where the texts
  // first differ. A digest of the wrong size (a failing crypto) accepts nothing.
  const rt::Bytes expected = crypto.sha256(stored);
  const rt::Bytes given = crypto.sha256(typed);
  return expected.size() == kSha256Bytes && constant_time_equal(expected, given);
}

}  // namespace tav
