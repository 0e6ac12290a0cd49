// The machine's crypto with switches that make its random source, its derivation or its
// digests fail, for the failure paths of the operation password.
#pragma once

#include <memory>

#include "runtime/native.h"
#include "runtime/services.h"

namespace tav::testing {

class FailingCrypto : public rt::Crypto {
 public:
  std::optional<rt::Bytes> pbkdf2_sha256(std::string_view password, std::string_view salt,
                                         std::uint32_t iterations, std::size_t length) override {
    if (fail_derivation) return std::nullopt;
    return m_real->pbkdf2_sha256(password, salt, iterations, length);
  }
  std::optional<rt::Bytes> random_bytes(std::size_t count) override {
    if (fail_random) return std::nullopt;
    return m_real->random_bytes(count);
  }
  rt::Bytes sha256(std::string_view data) override {
    return empty_digests ? rt::Bytes() : m_real->sha256(data);
  }
  rt::Bytes hmac_sha256(std::string_view key, std::string_view data) override {
    return m_real->hmac_sha256(key, data);
  }

  bool fail_random = false;
  bool fail_derivation = false;
  bool empty_digests = false;

 private:
  std::unique_ptr<rt::Crypto> m_real = rt::make_native_crypto();
};

}  // namespace tav::testing
