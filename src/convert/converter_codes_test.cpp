/*
 * Checks the cookie date text and the conversions between characters and their codes by comparing
 * results with fixed texts and numbers. GoogleTest builds a new fixture, and so a new converter,
 * for each test, which keeps the tests independent of order. The Chinese literals need narrow
 * strings compiled in code page 936, where "中" is the two bytes D6 D0; in UTF-8 it would be three
 * bytes and the zone test would fail.
 */
#include <string>

#include "convert/converter_fixture.h"

namespace tav {
namespace {

using CodesTest = ConverterTest;
using namespace std::string_literals;

// The dates reach all seven weekday names. 1900-03-01 is day -25508 from 1970-01-01, so it tests
// the weekday remainder below zero: -25504 % 7 is -3, and adding 7 gives 4, Thursday.
TEST_F(CodesTest, FormatsTheCookieExpiryDate) {
  const struct {
    rt::DateTime time;
    const char* text;
  } kCases[] = {
      {{2010, 3, 7, 8, 5, 3}, "Sun, 7-Mar-2010 8:5:3 GMT"},
      {{2024, 5, 15, 23, 59, 59}, "Wed, 15-May-2024 23:59:59 GMT"},
      {{1970, 1, 1, 0, 0, 0}, "Thu, 1-Jan-1970 0:0:0 GMT"},
      {{2000, 2, 29, 12, 0, 0}, "Tue, 29-Feb-2000 12:0:0 GMT"},
      {{1900, 3, 1, 1, 2, 3}, "Thu, 1-Mar-1900 1:2:3 GMT"},
      {{1899, 12, 31, 0, 0, 0}, "Sun, 31-Dec-1899 0:0:0 GMT"},
      {{2023, 10, 14, 6, 7, 8}, "Sat, 14-Oct-2023 6:7:8 GMT"},
      {{2023, 11, 13, 6, 7, 8}, "Mon, 13-Nov-2023 6:7:8 GMT"},
      {{2023, 6, 2, 6, 7, 8}, "Fri, 2-Jun-2023 6:7:8 GMT"},
      // Weekdays repeat every 400 years: as on 1 August 1945.
      {{12345, 8, 1, 0, 0, 0}, "Wed, 1-Aug-12345 0:0:0 GMT"},
  };
  for (const auto& c : kCases) EXPECT_EQ(converter.format_cookie_expiry(c.time), c.text);
  // Months 13 and 0 must return before month - 1 is used as an index into the twelve names.
  EXPECT_EQ(converter.format_cookie_expiry({2010, 13, 1, 0, 0, 0}), "");
  EXPECT_EQ(converter.format_cookie_expiry({2010, 0, 1, 0, 0, 0}), "");
}

TEST_F(CodesTest, PrintableAsciiCodesBothWays) {
  EXPECT_EQ(converter.char_to_ascii_code(" "), 32);
  EXPECT_EQ(converter.char_to_ascii_code("A"), 65);
  EXPECT_EQ(converter.char_to_ascii_code("a"), 97);
  EXPECT_EQ(converter.char_to_ascii_code("~"), 126);
  // The s suffix makes "\0" a text of one byte; as a plain literal it would be empty and repeat
  // the first case.
  for (const std::string& text : {""s, "AB"s, "\t"s, "\x7F"s, "\x80"s, "中"s, "\0"s}) {
    EXPECT_EQ(converter.char_to_ascii_code(text), 0) << text;
  }
  EXPECT_EQ(converter.ascii_code_to_char(65), "A");
  EXPECT_EQ(converter.ascii_code_to_char(32), " ");
  EXPECT_EQ(converter.ascii_code_to_char(126), "~");
  // 65 + 256 would give "A" if the code were cut to a byte before its range is checked.
  for (int code : {31, 127, -1, 0, 256, 65 + 256})
    EXPECT_EQ(converter.ascii_code_to_char(code), "") << code;
  for (int code = 32; code <= 126; ++code) {
    EXPECT_EQ(converter.char_to_ascii_code(converter.ascii_code_to_char(code)), code);
  }
}

TEST_F(CodesTest, ZoneAndPositionCodes) {
  // 0xB0 is 176 and 0xA1 is 161; less 160 they give zone 16 and position 1, each written with two
  // digits.
  EXPECT_EQ(converter.char_to_zone_position_code("\xB0\xA1"), "1601");
  EXPECT_EQ(converter.char_to_zone_position_code("\xA1\xA1"), "0101");
  EXPECT_EQ(converter.char_to_zone_position_code("\xF7\xFE"), "8794");
  EXPECT_EQ(converter.char_to_zone_position_code("中"), "5448");
  // The two-byte cases sit just outside the limits: 0xF8 is zone 88, 0xA0 is zone or position 0,
  // and 0xFF is position 95.
  for (const std::string& text :
       {"A"s, "\xF8\xA1"s, "\xB0\xA1\xB0\xA1"s, ""s, "\xA0\xA1"s, "\xB0\xFF"s, "\xB0\xA0"s}) {
    EXPECT_EQ(converter.char_to_zone_position_code(text), "");
  }
}

TEST_F(CodesTest, InternalCodeHex) {
  EXPECT_EQ(converter.char_to_internal_code_hex("\xB0\xA1"), "B0A1");
  // 0x41 is below 0x80, so 65 + 256 = 321 is written as "141" after the "81".
  EXPECT_EQ(converter.char_to_internal_code_hex("\x81\x41"), "81141");
  // A single byte is both the first and the last byte, so its code appears twice.
  EXPECT_EQ(converter.char_to_internal_code_hex("A"), "141141");
  EXPECT_EQ(converter.char_to_internal_code_hex(""), "100100");
  EXPECT_EQ(converter.char_to_internal_code_hex("\x80\xFF"), "80FF");
  // Only the outer bytes of the four, D6 D0 CE C4, are used.
  EXPECT_EQ(converter.char_to_internal_code_hex("中文"), "D6C4");
}

}  // namespace
}  // namespace tav
