#include "convert/md5_digest.h"

#include <gtest/gtest.h>

#include <string>

// OpenSSL serves as the oracle where the build has it (the Linux build); the Windows
// build runs the fixed vectors alone.
#if __has_include(<openssl/evp.h>)
#include <openssl/evp.h>
#define TAV_MD5_ORACLE 1
#endif

namespace tav {
namespace {

#ifdef TAV_MD5_ORACLE
// The digest as OpenSSL computes it, in the upper-case form the class writes.
std::string openssl_md5_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int k = 0; k < size; ++k) {
    hex += kDigits[digest[k] >> 4];
    hex += kDigits[digest[k] & 0x0F];
  }
  return hex;
}

#endif

// Bytes that differ from position to position, so that a misplaced word shows.
std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>((k * 131 + 7) % 256);
  return bytes;
}

TEST(Md5Digest, GivesTheRfc1321SuiteInUpperCase) {
  const struct {
    const char* message;
    const char* digest;
  } kSuite[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456"
       "7890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  const Md5Digest md5;
  for (const auto& c : kSuite) EXPECT_EQ(md5.digest_hex(c.message), c.digest) << c.message;
}

#ifdef TAV_MD5_ORACLE
// Every length up to 200 crosses the padding boundaries at 55, 56, 63, 64, 119 and 120
// bytes, where a length of 56 modulo 64 needs a whole extra block.
TEST(Md5Digest, AgreesWithOpensslForEveryLengthUpTo200) {
  const Md5Digest md5;
  for (std::size_t size = 0; size <= 200; ++size) {
    const std::string bytes = pattern(size);
    EXPECT_EQ(md5.digest_hex(bytes), openssl_md5_hex(bytes)) << "length " << size;
  }
}

TEST(Md5Digest, DigestsHighBytesAndZeroBytes) {
  const Md5Digest md5;
  const std::string bytes = std::string(70, '\0') + std::string(70, '\xFF');
  EXPECT_EQ(md5.digest_hex(bytes), openssl_md5_hex(bytes));
}
#endif

// The padding boundaries with fixed digests of "a" repeated, so that every build checks
// them.
TEST(Md5Digest, GivesTheDigestsAtThePaddingBoundaries) {
  const struct {
    std::size_t size;
    const char* digest;
  } kCases[] = {
      {55, "EF1772B6DFF9A122358552954AD0DF65"},  {56, "3B0C8AC703F828B04C6C197006D17218"},
      {57, "652B906D60AF96844EBD21B674F35E93"},  {63, "B06521F39153D618550606BE297466D5"},
      {64, "014842D480B571495A4A0363793F7367"},  {119, "8A7BD0732ED6A28CE75F6DABC90E1613"},
      {120, "5F61C0CCAD4CAC44C75FF505E1F1E537"}, {121, "F6ACFCA2D47C87F2B14CA038234D3614"},
  };
  const Md5Digest md5;
  for (const auto& c : kCases) EXPECT_EQ(md5.digest_hex(std::string(c.size, 'a')), c.digest);
}

// The last size below the limit still has its digest (taken from another MD5
// implementation); the limit itself has none.
TEST(Md5Digest, StopsAtTheSizeLimit) {
  const Md5Digest md5;
  std::string bytes = pattern(Md5Digest::kSizeLimit);
  EXPECT_EQ(md5.digest_hex(bytes), "");
  bytes.pop_back();
  EXPECT_EQ(md5.digest_hex(bytes), "B13FBC0DEB8B073F5E335F55CF9F05E8");
}

TEST(Md5Digest, WordAndByteHelpers) {
  const Md5Digest md5;
  EXPECT_EQ(md5.byte_to_hex(0), "00");
  EXPECT_EQ(md5.byte_to_hex(10), "0A");
  EXPECT_EQ(md5.byte_to_hex(255), "FF");
  EXPECT_EQ(md5.word_to_hex(0x12345678), "78563412");
  EXPECT_EQ(md5.word_to_hex(0xFFFFFFFF), "FFFFFFFF");
  EXPECT_EQ(md5.high_half(0x12345678), 0x1234u);
  EXPECT_EQ(md5.high_half(0xFFFFFFFF), 0xFFFFu);
  EXPECT_EQ(md5.low_half(0x12345678), 0x5678u);
  EXPECT_EQ(md5.low_half(0xFFFFFFFF), 0xFFFFu);
}

TEST(Md5Digest, AddsWordsModulo2To32) {
  const Md5Digest md5;
  EXPECT_EQ(md5.add_words(0xFFFFFFFF, 1), 0u);
  EXPECT_EQ(md5.add_words(0x7FFFFFFF, 1), 0x80000000u);
  EXPECT_EQ(md5.add_words(0x0000FFFF, 1), 0x00010000u);
  EXPECT_EQ(md5.add_words(0x89ABCDEF, 0xFEDCBA98), 0x88888887u);
}

// A count outside 1 to 31 is masked to its low five bits instead of shifting by 32.
TEST(Md5Digest, RotatesWithAMaskedCount) {
  const Md5Digest md5;
  EXPECT_EQ(md5.rotate_left(0x80000001, 1), 0x00000003u);
  EXPECT_EQ(md5.rotate_left(0x12345678, 4), 0x23456781u);
  EXPECT_EQ(md5.rotate_left(0x12345678, 31), 0x091A2B3Cu);
  EXPECT_EQ(md5.rotate_left(0x12345678, 0), 0x12345678u);
  EXPECT_EQ(md5.rotate_left(0x12345678, 32), 0x12345678u);
  EXPECT_EQ(md5.rotate_left(0x12345678, 36), 0x23456781u);
}

TEST(Md5Digest, ListsItsOperationsInTableOrder) {
  EXPECT_EQ(Md5Digest::kOperations.front(), "destroy");
  EXPECT_EQ(Md5Digest::kOperations[1], "copy");
  EXPECT_EQ(Md5Digest::kOperations[2], "digest_hex");
  EXPECT_EQ(Md5Digest::kOperations[8], "byte_to_hex");
  EXPECT_EQ(Md5Digest::kOperations.back(), "transform_block");
}

}  // namespace
}  // namespace tav
