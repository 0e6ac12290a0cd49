// The contract of the system text functions, run against the machine's own.
#include "runtime/system_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/native.h"

namespace rt {
namespace {

// Conversions are measured with an empty output, then filled into a buffer, then retried with a
// buffer one unit too small, which must give 0. Buffers prefilled with x reveal writes past the
// reported length or after a failure. Expected lengths rely on the literals being code page 936
// bytes, where a Chinese character takes two.
class SystemTextTest : public ::testing::Test {
 protected:
  std::unique_ptr<SystemText> m_text = make_native_system_text();
};

TEST_F(SystemTextTest, CountsThenFillsUtf16) {
  const std::string text = "中A";
  // Three bytes go in, two for the Chinese character and one for A, but only two UTF-16 units come
  // out.
  EXPECT_EQ(m_text->multi_byte_to_wide(kCodePageGbk, 0, text, {}), 2);
  char16_t out[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(m_text->multi_byte_to_wide(kCodePageGbk, 0, text, std::span<char16_t>(out, 4)), 2);
  EXPECT_EQ(out[0], u'\u4E2D');
  EXPECT_EQ(out[1], u'A');
  // The untouched third slot shows that no terminating zero is added for an explicit length.
  EXPECT_EQ(out[2], u'x');
  EXPECT_EQ(m_text->multi_byte_to_wide(kCodePageGbk, 0, text, std::span<char16_t>(out, 1)), 0);
  // The terminating zero is converted when the caller passes it.
  EXPECT_EQ(m_text->multi_byte_to_wide(kCodePageGbk, 0, std::string_view("A", 2), {}), 2);
}

TEST_F(SystemTextTest, CountsThenFillsCode936) {
  const std::u16string units = u"\u4E2DA";
  EXPECT_EQ(m_text->wide_to_multi_byte(kCodePageGbk, 0, units, {}), 3);
  char out[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(m_text->wide_to_multi_byte(kCodePageGbk, 0, units, std::span<char>(out, 4)), 3);
  EXPECT_EQ(std::string(out, 4), "中Ax");
  EXPECT_EQ(m_text->wide_to_multi_byte(kCodePageGbk, 0, units, std::span<char>(out, 2)), 0);
  // The e and the combining accent compose into U+00E9, which takes two bytes in code page 936.
  EXPECT_EQ(m_text->wide_to_multi_byte(kCodePageGbk, kWideCompositeCheck, u"e\u0301", {}), 2);
}

TEST_F(SystemTextTest, EmptyInputFailsWithoutWriting) {
  char16_t wide[2] = {u'x', u'x'};
  char bytes[2] = {'x', 'x'};
  EXPECT_EQ(m_text->multi_byte_to_wide(kCodePageGbk, 0, {}, {}), 0);
  EXPECT_EQ(m_text->multi_byte_to_wide(kCodePageGbk, 0, {}, std::span<char16_t>(wide, 2)), 0);
  EXPECT_EQ(m_text->wide_to_multi_byte(kCodePageGbk, 0, {}, std::span<char>(bytes, 2)), 0);
  EXPECT_EQ(m_text->lc_map_string(kLocaleChinesePrc, kMapTraditionalChinese, {},
                                  std::span<char>(bytes, 2)),
            0);
  EXPECT_EQ(wide[0], u'x');
  // Both calls given this buffer must leave it alone, so one check covers wide_to_multi_byte and
  // lc_map_string.
  EXPECT_EQ(bytes[0], 'x');
}

TEST_F(SystemTextTest, TheAnsiCodePageIs936) {
  char16_t out[1] = {};
  // A single-byte ANSI code page would need two units for these two bytes, so the one-unit buffer
  // would give 0.
  EXPECT_EQ(m_text->multi_byte_to_wide(kCodePageAnsi, 0, "中", std::span<char16_t>(out, 1)), 1);
  EXPECT_EQ(out[0], u'\u4E2D');
}

// What the Windows functions answer where a converter of its own might answer otherwise:
// what becomes "?", best-fit forms, composition, and a lead byte before a byte that
// cannot follow it. On Windows the table is the system's own answer.
TEST_F(SystemTextTest, ConvertsToCode936AsWindowsDoes) {
  struct Case {
    std::u16string units;
    std::uint32_t flags;
    std::string expected;
  };
  const Case cases[] = {
      {u"a\u200Bb", 0, "a?b"},             // default-ignorable characters are not dropped
      {u"a\uFEFFb", 0, "a?b"},
      {u"a\u2060\u034Fb", 0, "a??b"},
      {u"a\U0001F600b", 0, "a??b"},       // one "?" per UTF-16 unit
      {std::u16string(1, char16_t(0xD800)), 0, "?"},
      {u"\uFFE9\uFFEA\uFFEB\uFFEC\uFFEE", 0, "?????"},  // no control bytes
      {u"\uFFE5\u20AC", 0, "\xA3\xA4\x80"},
      {u"\u00C0\u00AD\u00C5", 0, "\xA8\xA4-?"},       // best fits, and none
      {u"n\u0303", 0, "n?"},
      {u"n\u0303", kWideCompositeCheck, "n?"},  // "\u00F1" has no form: both stay
      {u"A\u030A", kWideCompositeCheck, "A?"},
      {u"e\u0301", kWideCompositeCheck, "\xA8\xA6"},
      {u"A\u0300", kWideCompositeCheck, "\xA8\xA4"},  // composed, then its best fit
      {u"e\u0301", 0, "e?"},
  };
  for (const Case& c : cases) {
    std::string out(16, '\0');
    const int n = m_text->wide_to_multi_byte(kCodePageGbk, c.flags, c.units, std::span<char>(out));
    ASSERT_GT(n, 0) << testing::PrintToString(c.expected);
    EXPECT_EQ(out.substr(0, static_cast<std::size_t>(n)), c.expected) << "flags " << c.flags;
    EXPECT_EQ(m_text->wide_to_multi_byte(kCodePageGbk, c.flags, c.units, {}), n);
  }
}

TEST_F(SystemTextTest, ConvertsFromCode936AsWindowsDoes) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"\xB0=Z", u"?Z"},                 // the byte after a lead byte goes with it
      {"\xB0\r\nZ", u"?\nZ"},
      {"\xB0" "1\xB0\x7F\xB0\xFF", u"???"},
      {"\x81\x30\x81\x30", u"??"},
      {std::string("\xB0\0Z", 3), std::u16string(u"?\0Z", 3)},  // ... but a zero byte stays
      {"\xB0]\xB0\x80", u"\u7669\u769C"},
      {"A\xB0", u"A?"},                  // a lead byte at the end
      {"\x80\xFF", u"\u20AC\uF8F5"},
      {"\xAA\xA1\xA2\xA0", u"\uE000\uE585"},  // user-defined areas
  };
  for (const Case& c : cases) {
    std::u16string out(16, u'\0');
    const int n = m_text->multi_byte_to_wide(kCodePageGbk, 0, c.bytes, std::span<char16_t>(out));
    ASSERT_GT(n, 0) << testing::PrintToString(c.bytes);
    EXPECT_EQ(out.substr(0, static_cast<std::size_t>(n)), c.expected) << testing::PrintToString(c.bytes);
  }
}

TEST_F(SystemTextTest, MapsScriptInPlaceOfTheSameLength) {
  if (rt::native_system_is_wine()) GTEST_SKIP() << "Wine does not map Chinese script";
  const std::string text = "国A";
  EXPECT_EQ(m_text->lc_map_string(kLocaleChinesePrc, kMapTraditionalChinese, text, {}), 3);
  std::string out(3, ' ');
  EXPECT_EQ(
      m_text->lc_map_string(kLocaleChinesePrc, kMapTraditionalChinese, text, std::span<char>(out)),
      3);
  EXPECT_EQ(out, "國A");
  // Mapping the traditional result back must restore the original text.
  std::string back(3, ' ');
  EXPECT_EQ(
      m_text->lc_map_string(kLocaleChinesePrc, kMapSimplifiedChinese, out, std::span<char>(back)),
      3);
  EXPECT_EQ(back, "国A");
  // Two bytes could hold the first character but not the A after it, so the whole call fails.
  std::string small(2, ' ');
  EXPECT_EQ(m_text->lc_map_string(kLocaleChinesePrc, kMapTraditionalChinese, text,
                                  std::span<char>(small)),
            0);
}

}  // namespace
}  // namespace rt
