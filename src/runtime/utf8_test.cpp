#include "runtime/utf8.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

TEST(Utf8, IllFormedSequencesBecomeOneReplacementEach) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"a\xE4\xB8\xAD", u"a\u4E2D"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xE4\xB8Z", u"\uFFFDZ"},             // cut short: one for the start it had
      {"\x80\xBFZ", u"\uFFFD\uFFFDZ"},        // stray continuation bytes
      {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xFF\xFE", u"\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
}

TEST(Utf8, Utf16GoesBackAsItCame) {
  const std::u16string text = u"key=\u4E2D\u6587\U0001F600~";
  EXPECT_EQ(utf16_from_utf8(utf8_from_utf16(text)), text);
  EXPECT_EQ(utf8_from_utf16(u"\u00E9\u4E2D"), "\xC3\xA9\xE4\xB8\xAD");
  EXPECT_EQ(utf8_from_utf16(std::u16string(1, char16_t(0xD800)) + u"a"), "\xEF\xBF\xBD" "a");
}

}  // namespace
}  // namespace rt
