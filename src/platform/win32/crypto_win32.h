// Crypto on the system's CNG provider (bcrypt): the same PBKDF2, SHA-256 and HMAC bytes
// as OpenSSL gives on Linux, and the system's preferred random source.
#pragma once

#include "runtime/services.h"

namespace w32 {

class CryptoWin32 : public rt::Crypto {
 public:
  std::optional<rt::Bytes> pbkdf2_sha256(std::string_view password, std::string_view salt,
                                         std::uint32_t iterations, std::size_t length) override;
  std::optional<rt::Bytes> random_bytes(std::size_t count) override;
  rt::Bytes sha256(std::string_view data) override;
  rt::Bytes hmac_sha256(std::string_view key, std::string_view data) override;
};

}  // namespace w32
