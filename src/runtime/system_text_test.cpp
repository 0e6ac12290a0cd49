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
