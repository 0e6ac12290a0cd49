// The operation password as it is stored: "pbkdf2-sha256$<iterations>$<salt>$<key>",
// with PBKDF2-HMAC-SHA-256 over the password's code page 936 bytes, a fresh 16-byte salt
// (32 lower-case hex digits) and a 32-byte key (64 lower-case hex digits). Any other
// non-empty stored value is a password left in plain text by an earlier version.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/services.h"

namespace tav {

inline constexpr char kPasswordHashName[] = "pbkdf2-sha256";
inline constexpr std::uint32_t kMinPasswordIterations = 1;
// Derivation time grows with the count; a stored count above this is not a hash of ours,
// so that a damaged or planted value cannot stall the guard at the prompt.
inline constexpr std::uint32_t kMaxPasswordIterations = 10000000;
inline constexpr std::size_t kPasswordSaltBytes = 16;
inline constexpr std::size_t kPasswordKeyBytes = 32;

struct PasswordHash {
  std::uint32_t iterations = 0;
  rt::Bytes salt;  // 16 bytes
  rt::Bytes key;   // 32 bytes
};

// Recognises the stored form strictly: exactly four fields separated by "$", the name,
// a count from 1 to 10,000,000 in decimal digits without a leading zero, and exactly 32
// and 64 lower-case hex digits. Nothing for any other text.
std::optional<PasswordHash> parse_password_hash(std::string_view stored);

// The stored form of the password with a fresh salt; nothing when the random source or
// the derivation fails, or when the count is outside the recognised range (a value the
// check would later take for a plain-text password).
std::optional<std::string> make_password_hash(rt::Crypto& crypto, std::string_view password,
                                              std::uint32_t iterations);

// Whether typed is the password of a non-empty stored value. A hash is checked by
// deriving the key again and comparing all 32 bytes in constant time; a plain value by
// comparing the SHA-256 digests of both texts in constant time, which is an exact,
// case-sensitive comparison of the texts. A failing derivation accepts nothing.
bool check_operation_password(rt::Crypto& crypto, std::string_view stored, std::string_view typed);

// Compares two byte strings in time that depends only on their lengths.
bool constant_time_equal(std::string_view a, std::string_view b);

// Lower-case hex digits of the bytes.
std::string lower_hex(std::string_view bytes);

}  // namespace tav
