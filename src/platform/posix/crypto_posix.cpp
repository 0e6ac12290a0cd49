#include "platform/posix/crypto_posix.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>

namespace px {

std::optional<rt::Bytes> CryptoPosix::pbkdf2_sha256(std::string_view password, std::string_view salt,
                                                    std::uint32_t iterations, std::size_t length) {
  if (iterations == 0 || iterations > INT_MAX || length > INT_MAX || password.size() > INT_MAX ||
      salt.size() > INT_MAX)
    return std::nullopt;
  if (length == 0) return rt::Bytes();
  rt::Bytes out(length, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(length),
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    return std::nullopt;
  return out;
}

std::optional<rt::Bytes> CryptoPosix::random_bytes(std::size_t count) {
  if (count > INT_MAX) return std::nullopt;
  rt::Bytes out(count, '\0');
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    return std::nullopt;
  return out;
}

rt::Bytes CryptoPosix::sha256(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1) return rt::Bytes();
  return rt::Bytes(reinterpret_cast<const char*>(digest), size);
}

rt::Bytes CryptoPosix::hmac_sha256(std::string_view key, std::string_view data) {
  if (key.size() > INT_MAX) return rt::Bytes();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // OpenSSL takes a null key pointer for "no key"; an empty key must still be a key.
  static const unsigned char kEmpty = 0;
  const void* key_data = key.empty() ? static_cast<const void*>(&kEmpty) : key.data();
  if (HMAC(EVP_sha256(), key_data, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
           data.size(), digest, &size) == nullptr)
    return rt::Bytes();
  return rt::Bytes(reinterpret_cast<const char*>(digest), size);
}

}  // namespace px
