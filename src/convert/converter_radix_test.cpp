/*
 * Checks the radix conversions against fixed results, above all at the limits of their number
 * ranges. The functions treat bad input and overflow differently: convert_radix gives an empty
 * text for both, the functions returning a 32-bit integer wrap and count stray bytes, and
 * hex_text_to_decimal_text counts stray bytes but gives an empty text past 64 bits. Many expected
 * values look odd for that reason and fix the behaviour on purpose. The full-width and Chinese
 * literals need narrow strings in code page 936.
 */
#include <cstdint>
#include <string>

#include "convert/converter_fixture.h"

namespace tav {
namespace {

using RadixTest = ConverterTest;

// Digits are checked first, so "12" is refused even from radix 2 to 2. Equal radices then return
// the upper-cased text itself, keeping the zeros of "0017" and leaving an empty text empty, while
// between different radices an empty text is the value 0 and gives "0". Full-width digits are
// narrowed before the check.
TEST_F(RadixTest, ConvertsBetweenRadices) {
  const struct {
    const char* text;
    int from, to;
    const char* result;
  } kCases[] = {
      {"FF", 16, 10, "255"},
      {"ff", 16, 2, "11111111"},
      {"255", 10, 16, "FF"},
      {"00FF", 16, 10, "255"},
      {"0017", 10, 10, "0017"},
      {"zz", 36, 36, "ZZ"},
      {"Z", 36, 10, "35"},
      {"10", 10, 36, "A"},
      {"ＦＦ", 16, 10, "255"},
      {"ｆｆ", 16, 10, "255"},
      {"１２", 10, 16, "C"},
      {"", 10, 16, "0"},
      {"", 10, 10, ""},
      {"0", 16, 2, "0"},
      {"12", 2, 10, ""},
      {"12", 2, 2, ""},
      {"1G", 16, 10, ""},
      {"1 2", 10, 10, ""},
      {"中", 10, 16, ""},
      {"10", 1, 10, ""},
      {"10", 10, 37, ""},
      {"10", 37, 10, ""},
      {"10", 10, 1, ""},
      {"34359738367", 10, 16, "7FFFFFFFF"},
      {"34359738368", 10, 16, "800000000"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(converter.convert_radix(c.text, c.from, c.to), c.result)
        << c.text << " from " << c.from << " to " << c.to;
  }
}

// Values are exact up to the largest 64-bit number; one more gives the empty text,
// except between equal radices, where the digits are never evaluated.
TEST_F(RadixTest, ConvertRadixStopsPast64Bits) {
  EXPECT_EQ(converter.convert_radix("18446744073709551615", 10, 16), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(converter.convert_radix("FFFFFFFFFFFFFFFF", 16, 10), "18446744073709551615");
  // The text is 2^64 - 1 in radix 36, hence 64 binary ones; the same text ending in "G" below is
  // one more and overflows.
  EXPECT_EQ(converter.convert_radix("3W5E11264SGSF", 36, 2), std::string(64, '1'));
  EXPECT_EQ(converter.convert_radix("18446744073709551616", 10, 16), "");
  EXPECT_EQ(converter.convert_radix("10000000000000000", 16, 10), "");
  EXPECT_EQ(converter.convert_radix("3W5E11264SGSG", 36, 10), "");
  EXPECT_EQ(converter.convert_radix("10000000000000000", 16, 16), "10000000000000000");
}

// Digits aren't checked against the radix: "19" in radix 8 is 1 * 8 + 9 = 17, and "G" counts -2.
// Only the low 32 bits remain, so "100000001" loses its leading 1 and gives 1.
TEST_F(RadixTest, ReadsRadixTextWrappingModulo2To32) {
  const struct {
    const char* text;
    int radix;
    std::int32_t value;
  } kCases[] = {
      {"ff", 16, 255},
      {"7F", 16, 127},
      {"", 16, 0},
      {"19", 8, 17},
      {"G", 16, -2},
      {"FFFFFFFF", 16, -1},
      {"7FFFFFFF", 16, INT32_MAX},
      {"80000000", 16, INT32_MIN},
      {"100000000", 16, 0},
      {"100000001", 16, 1},
      {"2147483648", 10, INT32_MIN},
      {"4294967296", 10, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(converter.radix_text_to_int(c.text, c.radix), c.value) << c.text;
  }
}

// Stray bytes count -2, so "GG" is -2 * 16 - 2 = -34. For "800000000000000G" the value before the
// last byte is 2^59; the step computes (2^59 - 1) * 16 + 14 = 2^63 - 2, which fits. With a final
// "0" it would add 16 and overflow. Leading zeros keep the value at 0, so the length of the text
// is no limit.
TEST_F(RadixTest, HexTextToDecimalTextStaysWithin64Bits) {
  const struct {
    const char* text;
    const char* result;
  } kCases[] = {
      {"3F", "63"},
      {"3f", "63"},
      {"0010", "16"},
      {"FFFFFFFF", "4294967295"},
      {"", "0"},
      {"G", "-2"},
      {"GG", "-34"},
      {"7FFFFFFFFFFFFFFF", "9223372036854775807"},
      {"8000000000000000", ""},
      // 2^63 on the way, brought back into range by the last byte's -2.
      {"800000000000000G", "9223372036854775806"},
      {"-800000000000000", "-1729382256910270464"},  // (-2 * 16 + 8) * 16^14
      {"FFFFFFFFFFFFFFFF", ""},
      {"00000000000000007FFFFFFFFFFFFFFF", "9223372036854775807"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(converter.hex_text_to_decimal_text(c.text), c.result) << c.text;
  }
}

// The dump form writes exactly three bytes, lowest first, so 0x12ABCDEF gives "EFCDAB" and loses
// its 0x12. The plain form gives an empty text for 0, whose only digit is stripped, and for
// negative values.
TEST_F(RadixTest, WritesHexText) {
  const struct {
    std::int64_t value;
    bool dump;
    const char* result;
  } kCases[] = {
      {10, false, "A"},
      {255, false, "FF"},
      {16, false, "10"},
      {256, false, "100"},
      {4095, false, "FFF"},
      {0, false, ""},
      {INT64_MAX, false, "7FFFFFFFFFFFFFFF"},
      {-1, false, ""},
      {0x00ABCDEF, true, "EFCDAB"},
      {1, true, "010000"},
      {-1, true, "FFFFFF"},
      {0, true, "000000"},
      {0x12ABCDEF, true, "EFCDAB"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(converter.int_to_hex_text(c.value, c.dump), c.result) << c.value << " " << c.dump;
  }
}

TEST_F(RadixTest, BinaryText) {
  EXPECT_EQ(converter.int_to_binary_text(1), "1");
  EXPECT_EQ(converter.int_to_binary_text(5), "101");
  EXPECT_EQ(converter.int_to_binary_text(255), "11111111");
  EXPECT_EQ(converter.int_to_binary_text(INT32_MAX), std::string(31, '1'));
  EXPECT_EQ(converter.int_to_binary_text(0), "");
  EXPECT_EQ(converter.int_to_binary_text(-5), "");
  EXPECT_EQ(converter.int_to_binary_text(INT32_MIN), "");

  EXPECT_EQ(converter.binary_text_to_int("101"), 5);
  EXPECT_EQ(converter.binary_text_to_int(""), 0);
  // Decimal digits keep their value and other bytes count 0: "12" is 1 * 2 + 2 = 4, and "1x1"
  // reads as 101.
  EXPECT_EQ(converter.binary_text_to_int("12"), 4);
  EXPECT_EQ(converter.binary_text_to_int("1x1"), 5);
  EXPECT_EQ(converter.binary_text_to_int(std::string(31, '1')), INT32_MAX);
  EXPECT_EQ(converter.binary_text_to_int(std::string(32, '1')), -1);
  EXPECT_EQ(converter.binary_text_to_int("1" + std::string(32, '0')), 0);
  // The leading 1 is shifted out of the 32 bits, so only the last digit remains.
  EXPECT_EQ(converter.binary_text_to_int("1" + std::string(100, '0') + "1"), 1);
}

TEST_F(RadixTest, OctalText) {
  EXPECT_EQ(converter.int_to_octal_text(511), "777");
  EXPECT_EQ(converter.int_to_octal_text(8), "10");
  EXPECT_EQ(converter.int_to_octal_text(7), "7");
  EXPECT_EQ(converter.int_to_octal_text(0), "");
  EXPECT_EQ(converter.int_to_octal_text(-8), "");
  // 2^63 - 1 has 63 one bits, which make 21 octal digits of three bits each.
  EXPECT_EQ(converter.int_to_octal_text(INT64_MAX), "777777777777777777777");

  EXPECT_EQ(converter.octal_text_to_int("777"), 511);
  EXPECT_EQ(converter.octal_text_to_int("17"), 15);
  EXPECT_EQ(converter.octal_text_to_int("19"), 17);
  EXPECT_EQ(converter.octal_text_to_int(""), 0);
  EXPECT_EQ(converter.octal_text_to_int("17777777777"), INT32_MAX);
  // The value is 2^32 - 1, which reads as -1 in a signed 32-bit result; one more, below, wraps to
  // 0.
  EXPECT_EQ(converter.octal_text_to_int("37777777777"), -1);
  EXPECT_EQ(converter.octal_text_to_int("40000000000"), 0);
}

// A text of zeros alone becomes empty and not "0", which is why the hexadecimal and octal texts of
// 0 are empty as well.
TEST_F(RadixTest, StripsLeadingZeros) {
  EXPECT_EQ(converter.strip_leading_zeros("0012"), "12");
  EXPECT_EQ(converter.strip_leading_zeros("100"), "100");
  EXPECT_EQ(converter.strip_leading_zeros("000"), "");
  EXPECT_EQ(converter.strip_leading_zeros(""), "");
}

}  // namespace
}  // namespace tav
