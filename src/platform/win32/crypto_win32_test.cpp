#include "platform/win32/crypto_win32.h"

#include <gtest/gtest.h>

namespace w32 {
namespace {

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Published test vectors, the same that OpenSSL reproduces on Linux.
TEST(CryptoWin32, MatchesPublishedVectors) {
  CryptoWin32 crypto;
  EXPECT_EQ(hex(crypto.sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(crypto.hmac_sha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(hex(crypto.hmac_sha256("", "")),
            "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
  EXPECT_EQ(hex(crypto.pbkdf2_sha256("password", "salt", 1, 32).value_or("")),
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  EXPECT_EQ(hex(crypto.pbkdf2_sha256("password", "salt", 4096, 32).value_or("")),
            "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
}

TEST(CryptoWin32, DerivesKeysOfAnyLengthAndRefusesNonsense) {
  CryptoWin32 crypto;
  const auto long_key = crypto.pbkdf2_sha256("password", "salt", 2, 40);
  ASSERT_TRUE(long_key);
  EXPECT_EQ(long_key->size(), 40u);
  EXPECT_FALSE(crypto.pbkdf2_sha256("password", "salt", 0, 32));
  EXPECT_FALSE(crypto.pbkdf2_sha256("password", "salt", 1, 0));
}

TEST(CryptoWin32, RandomBytesDiffer) {
  CryptoWin32 crypto;
  const auto a = crypto.random_bytes(32);
  const auto b = crypto.random_bytes(32);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(crypto.random_bytes(0).value_or("x"), "");
}

}  // namespace
}  // namespace w32
