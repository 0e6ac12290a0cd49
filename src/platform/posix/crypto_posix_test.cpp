#include "platform/posix/crypto_posix.h"

#include <gtest/gtest.h>

namespace px {
namespace {

std::string hex(const rt::Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

TEST(CryptoPosix, Pbkdf2MatchesPublishedVectors) {
  CryptoPosix crypto;
  // The PBKDF2-HMAC-SHA256 test vectors published with the scrypt function.
  EXPECT_EQ(hex(crypto.pbkdf2_sha256("passwd", "salt", 1, 64).value()),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  EXPECT_EQ(hex(crypto.pbkdf2_sha256("Password", "NaCl", 80000, 64).value()),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
  // A shorter key is the start of the longer one.
  EXPECT_EQ(hex(crypto.pbkdf2_sha256("passwd", "salt", 1, 16).value()), "55ac046e56e3089fec1691c22544b605");
  EXPECT_FALSE(crypto.pbkdf2_sha256("passwd", "salt", 0, 32).has_value());
}

TEST(CryptoPosix, DigestsMatchPublishedVectors) {
  CryptoPosix crypto;
  EXPECT_EQ(hex(crypto.sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(crypto.sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // HMAC-SHA-256 test case 2 of the HMAC test vectors.
  EXPECT_EQ(hex(crypto.hmac_sha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(hex(crypto.hmac_sha256("", "")), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(CryptoPosix, RandomBytes) {
  CryptoPosix crypto;
  const auto a = crypto.random_bytes(32);
  const auto b = crypto.random_bytes(32);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(crypto.random_bytes(0).value(), "");
}

}  // namespace
}  // namespace px
