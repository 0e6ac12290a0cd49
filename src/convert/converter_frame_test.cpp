/*
 * Checks the order of the converter's operation names and that its MD5 text is the one its digest
 * object gives, also through a copy of the converter.
 */
#include <string>

#include "convert/converter_fixture.h"

namespace tav {
namespace {

// Adding or removing one name before index 33 moves the last entry checked here, so the test
// fails; a swap of two unchecked names would pass.
TEST(ConverterFrame, ListsItsOperationsInTableOrder) {
  const auto& ops = Converter::kOperations;
  EXPECT_EQ(ops[0], "destroy");
  EXPECT_EQ(ops[1], "copy");
  EXPECT_EQ(ops[2], "bytes_to_decimal_text");
  EXPECT_EQ(ops[6], "md5_hex");
  EXPECT_EQ(ops[15], "gbk_to_utf16");
  EXPECT_EQ(ops[20], "format_cookie_expiry");
  EXPECT_EQ(ops[25], "convert_radix");
  EXPECT_EQ(ops[33], "octal_text_to_int");
}

using ConverterFrameTest = ConverterTest;

// The converter's digest text is the digest object's, unchanged, whichever object the
// call goes through.
TEST_F(ConverterFrameTest, Md5HexIsTheDigestObjectsText) {
  const std::string bytes = "message digest";
  EXPECT_EQ(converter.md5_hex(bytes), m_objects.md5_digest.digest_hex(bytes));
  EXPECT_EQ(converter.md5_hex(""), "D41D8CD98F00B204E9800998ECF8427E");
  const Converter copy = converter;
  // The expected value is the standard MD5 of "message digest" in upper-case digits, so the copy
  // must reach a working digest object too.
  EXPECT_EQ(copy.md5_hex(bytes), "F96B697D7CB7938D525A2F31AAF161D0");
}

}  // namespace
}  // namespace tav
