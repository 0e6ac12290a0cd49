#include "tools/operation_password.h"

#include <gtest/gtest.h>

#include "runtime/native.h"
#include "runtime/text.h"
#include "tools/failing_crypto_test.h"

namespace tav {
namespace {

constexpr std::uint32_t kFew = 1000;

class OperationPasswordTest : public ::testing::Test {
 protected:
  std::unique_ptr<rt::Crypto> crypto = rt::make_native_crypto();
};

TEST_F(OperationPasswordTest, AcceptsExactlyThePasswordItWasMadeFrom) {
  const std::string password = "家长Secret1";
  const auto stored = make_password_hash(*crypto, password, kFew);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(parse_password_hash(*stored));
  EXPECT_TRUE(check_operation_password(*crypto, *stored, password));
  for (const char* wrong : {"家长secret1", "家长SECRET1", "家长Secret", "家长Secret1 ", ""}) {
    EXPECT_FALSE(check_operation_password(*crypto, *stored, wrong)) << wrong;
  }
}

TEST_F(OperationPasswordTest, EverySaveHasAFreshSalt) {
  const auto first = make_password_hash(*crypto, "abc", kFew);
  const auto second = make_password_hash(*crypto, "abc", kFew);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(check_operation_password(*crypto, *first, "abc"));
  EXPECT_TRUE(check_operation_password(*crypto, *second, "abc"));
}

TEST_F(OperationPasswordTest, StoredFormIsNameCountSaltAndKey) {
  const auto stored = make_password_hash(*crypto, "abc", 200000);
  ASSERT_TRUE(stored);
  const auto hash = parse_password_hash(*stored);
  ASSERT_TRUE(hash);
  EXPECT_EQ(stored->substr(0, 21), "pbkdf2-sha256$200000$");
  EXPECT_EQ(stored->size(), 21u + 32 + 1 + 64);
  EXPECT_EQ(hash->iterations, 200000u);
  EXPECT_EQ(hash->salt.size(), 16u);
  EXPECT_EQ(hash->key.size(), 32u);
}

TEST_F(OperationPasswordTest, ChecksAKnownDerivation) {
  // PBKDF2-HMAC-SHA-256 of "password" with the salt 00 01 .. 0f and 1000 iterations,
  // and of the code page 936 bytes of "密码" with the salt 0f 0e .. 00 and 2 iterations.
  const char* stored_ascii =
      "pbkdf2-sha256$1000$000102030405060708090a0b0c0d0e0f$"
      "25eb86acc76e43018f18b9a8f90c2fed462d1c799e83d48ae3d7c69046a60b67";
  EXPECT_TRUE(check_operation_password(*crypto, stored_ascii, "password"));
  EXPECT_FALSE(check_operation_password(*crypto, stored_ascii, "Password"));
  const char* stored_chinese =
      "pbkdf2-sha256$2$0f0e0d0c0b0a09080706050403020100$"
      "b18867370a623fcabbc991fcc73fce30c42028319be0285e48593bf32a374190";
  EXPECT_EQ(std::string("密码"), "\xC3\xDC\xC2\xEB");
  EXPECT_TRUE(check_operation_password(*crypto, stored_chinese, "密码"));
}

TEST(PasswordHashRecogniser, TakesOnlyTheExactForm) {
  const std::string salt = "000102030405060708090a0b0c0d0e0f";
  const std::string key = "25eb86acc76e43018f18b9a8f90c2fed462d1c799e83d48ae3d7c69046a60b67";
  const auto form = [&](std::string name, std::string count, std::string s, std::string k) {
    return name + "$" + count + "$" + s + "$" + k;
  };
  const struct {
    std::string stored;
    bool recognised;
  } cases[] = {
      {form("pbkdf2-sha256", "1000", salt, key), true},
      {form("pbkdf2-sha256", "1", salt, key), true},
      {form("pbkdf2-sha256", "10000000", salt, key), true},
      {form("pbkdf2-sha256", "10000001", salt, key), false},
      {form("pbkdf2-sha256", "4294967297", salt, key), false},
      {form("pbkdf2-sha256", "0", salt, key), false},
      {form("pbkdf2-sha256", "01000", salt, key), false},
      {form("pbkdf2-sha256", "-1000", salt, key), false},
      {form("pbkdf2-sha256", "+1000", salt, key), false},
      {form("pbkdf2-sha256", "", salt, key), false},
      {form("pbkdf2-sha256", "10a0", salt, key), false},
      {form("PBKDF2-SHA256", "1000", salt, key), false},
      {form("pbkdf2-sha1", "1000", salt, key), false},
      {form("pbkdf2-sha256", "1000", salt.substr(2), key), false},
      {form("pbkdf2-sha256", "1000", salt + "00", key), false},
      {form("pbkdf2-sha256", "1000", salt, key.substr(1)), false},
      {form("pbkdf2-sha256", "1000", "000102030405060708090A0B0C0D0E0F", key), false},
      {form("pbkdf2-sha256", "1000", salt, key) + "$", false},
      {form("pbkdf2-sha256", "1000", salt, key) + "$x", false},
      {"$" + form("pbkdf2-sha256", "1000", salt, key), false},
      {"pbkdf2-sha256$1000$" + salt, false},
      {"", false},
      {"secret", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_password_hash(c.stored).has_value(), c.recognised) << c.stored;
  }
}

TEST_F(OperationPasswordTest, AnythingElseIsAPlainPassword) {
  for (const std::string stored : {"Secret", "pbkdf2-sha256$0$x$y", "pbkdf2-sha256$99999999999$"
                                   "000102030405060708090a0b0c0d0e0f$"
                                   "25eb86acc76e43018f18b9a8f90c2fed462d1c799e83d48ae3d7c69046a60b67"}) {
    EXPECT_TRUE(check_operation_password(*crypto, stored, stored)) << stored;
    EXPECT_FALSE(check_operation_password(*crypto, stored, stored + "x")) << stored;
    EXPECT_FALSE(check_operation_password(*crypto, stored, rt::ascii_upper(stored))) << stored;
    EXPECT_FALSE(check_operation_password(*crypto, stored, "")) << stored;
  }
}

TEST(PasswordHashFailure, GivesNoHashWhenRandomOrDerivationFails) {
  testing::FailingCrypto crypto;
  crypto.fail_random = true;
  EXPECT_FALSE(make_password_hash(crypto, "abc", kFew));
  crypto.fail_random = false;
  crypto.fail_derivation = true;
  EXPECT_FALSE(make_password_hash(crypto, "abc", kFew));
  crypto.fail_derivation = false;
  EXPECT_TRUE(make_password_hash(crypto, "abc", kFew));
  // A count that the check would not recognise is never stored.
  EXPECT_FALSE(make_password_hash(crypto, "abc", 0));
  EXPECT_FALSE(make_password_hash(crypto, "abc", kMaxPasswordIterations + 1));
}

TEST(PasswordHashFailure, AFailingCheckAcceptsNothing) {
  testing::FailingCrypto crypto;
  const auto stored = make_password_hash(crypto, "abc", kFew);
  ASSERT_TRUE(stored);
  crypto.fail_derivation = true;
  EXPECT_FALSE(check_operation_password(crypto, *stored, "abc"));
  crypto.empty_digests = true;
  EXPECT_FALSE(check_operation_password(crypto, "plain", "other"));
}

TEST(ConstantTimeEqual, ComparesEveryByte) {
  EXPECT_TRUE(constant_time_equal("", ""));
  EXPECT_TRUE(constant_time_equal(std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_FALSE(constant_time_equal(std::string("a\0b", 3), std::string("a\0c", 3)));
  EXPECT_FALSE(constant_time_equal("abc", "abd"));
  EXPECT_FALSE(constant_time_equal("xbc", "abc"));
  EXPECT_FALSE(constant_time_equal("abc", "abcd"));
}

}  // namespace
}  // namespace tav
