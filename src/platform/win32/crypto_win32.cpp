/*
 * Computes SHA-256, HMAC-SHA-256 and PBKDF2 and draws random bytes through CNG. Both hash methods
 * run through digest, where a key pointer selects HMAC; key derivation opens the same provider in
 * HMAC mode. No state is kept between calls. A failure comes back as empty bytes from the two
 * hashes and as nullopt from the other two methods.
 */
#include "platform/win32/crypto_win32.h"

#include <windows.h>
#include <bcrypt.h>

#include <climits>

#include "platform/win32/unique_handle.h"

namespace w32 {
namespace {

constexpr std::size_t kDigestSize = 32;

// Success and informational codes are non-negative; warnings and errors have the top bit set.
bool ok(NTSTATUS status) { return status >= 0; }

PUCHAR bytes_of(std::string_view s) {
  // The CNG functions take non-const pointers for input they only read.
  return reinterpret_cast<PUCHAR>(const_cast<char*>(s.data()));
}

UniqueAlgorithm open_sha256(bool hmac) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  const ULONG flags = hmac ? BCRYPT_ALG_HANDLE_HMAC_FLAG : 0;
  if (!ok(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, flags))) return {};
  return UniqueAlgorithm(algorithm);
}

// SHA-256 of the data, keyed (HMAC) when a key is given; empty on failure.
rt::Bytes digest(std::string_view data, const std::string_view* key) {
  // CNG takes lengths as ULONG, so a longer input is refused rather than cut short by the casts
  // below.
  if (data.size() > ULONG_MAX || (key && key->size() > ULONG_MAX)) return {};
  // The pointer decides, not the key's length: an empty key still gives an HMAC.
  const UniqueAlgorithm algorithm = open_sha256(key != nullptr);
  if (!algorithm) return {};
  BCRYPT_HASH_HANDLE raw = nullptr;
  if (!ok(BCryptCreateHash(algorithm.get(), &raw, nullptr, 0, key ? bytes_of(*key) : nullptr,
                           key ? static_cast<ULONG>(key->size()) : 0, 0))) {
    return {};
  }
  // Declared after algorithm, so it is destroyed before the provider it was created from.
  const UniqueHash hash(raw);
  rt::Bytes out(kDigestSize, '\0');
  if (!ok(BCryptHashData(hash.get(), bytes_of(data), static_cast<ULONG>(data.size()), 0)) ||
      !ok(BCryptFinishHash(hash.get(), reinterpret_cast<PUCHAR>(out.data()),
                           static_cast<ULONG>(out.size()), 0))) {
    return {};
  }
  return out;
}

}  // namespace

std::optional<rt::Bytes> CryptoWin32::pbkdf2_sha256(std::string_view password, std::string_view salt,
                                                    std::uint32_t iterations, std::size_t length) {
  if (iterations == 0 || length == 0 || length > ULONG_MAX || password.size() > ULONG_MAX ||
      salt.size() > ULONG_MAX) {
    return std::nullopt;
  }
  const UniqueAlgorithm algorithm = open_sha256(true);
  if (!algorithm) return std::nullopt;
  rt::Bytes out(length, '\0');
  if (!ok(BCryptDeriveKeyPBKDF2(algorithm.get(), bytes_of(password),
                                static_cast<ULONG>(password.size()), bytes_of(salt),
                                static_cast<ULONG>(salt.size()), iterations,
                                reinterpret_cast<PUCHAR>(out.data()), static_cast<ULONG>(length), 0))) {
    return std::nullopt;
  }
  return out;
}

std::optional<rt::Bytes> CryptoWin32::random_bytes(std::size_t count) {
  if (count > ULONG_MAX) return std::nullopt;
  rt::Bytes out(count, '\0');
  // A count of zero succeeds with empty bytes without calling the generator. The null algorithm
  // handle is valid only together with the system-preferred flag.
  if (count > 0 && !ok(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out.data()),
                                       static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return std::nullopt;
  }
  return out;
}

rt::Bytes CryptoWin32::sha256(std::string_view data) { return digest(data, nullptr); }

rt::Bytes CryptoWin32::hmac_sha256(std::string_view key, std::string_view data) {
  return digest(data, &key);
}

}  // namespace w32
