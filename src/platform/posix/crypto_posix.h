// Cryptography on OpenSSL's libcrypto.
#pragma once

#include "runtime/services.h"

namespace px {

class CryptoPosix : public rt::Crypto {
 public:
  // Nothing for zero iterations, which OpenSSL refuses and which would be no protection.
  std::optional<rt::Bytes> pbkdf2_sha256(std::string_view password, std::string_view salt,
                                         std::uint32_t iterations, std::size_t length) override;
  std::optional<rt::Bytes> random_bytes(std::size_t count) override;
  rt::Bytes sha256(std::string_view data) override;
  rt::Bytes hmac_sha256(std::string_view key, std::string_view data) override;
};

}  // namespace px
