#include "runtime/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "\xB0" followed by "A" is one double-byte character of code page 936 whose trail byte
// happens to be the ASCII letter A; the literals are split so that the hex escape stops.
const std::string kLeadA = std::string("\xB0") + "A";

struct FindCase {
  std::string haystack;
  std::string needle;
  int start;
  bool ignore_case;
  int expected;
};

TEST(FindText, FollowsTheRuntimeRules) {
  const std::vector<FindCase> cases = {
      {"abc", "", 1, false, -1},                // an empty needle is never found
      {"", "", 1, false, -1},
      {"abc", "b", 1, false, 2},
      {"abcabc", "b", 3, false, 5},             // the search starts at start
      {"abc", "c", 3, false, 3},                // start on the last byte
      {"abc", "c", 4, false, -1},               // start beyond the end
      {"abc", "c", 100, false, -1},
      {"abc", "abcd", 1, false, -1},
      {"ABC", "bc", 1, false, -1},
      {"ABC", "bc", 1, true, 2},
      {"中文ABC", "abc", 1, true, 5},            // positions count bytes
      {"中文", "文", 1, false, 3},
      {"x中A", "中a", 1, true, 2},
      {kLeadA, "a", 1, true, -1},               // the trail byte is not folded
      {kLeadA, "A", 1, false, 2},               // byte-wise, a trail byte can match
      {kLeadA, "A", 1, true, 2},                // ... with ignore_case too, exactly
      {kLeadA + "a", "a", 2, true, 3},          // state runs from the text's start
      {"\xB0" "a", kLeadA, 1, true, -1},        // the needle's trail byte is exact too
      {kLeadA + "xa", "XA", 1, true, 3},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(rt::find_text(c.haystack, c.needle, c.start, c.ignore_case), c.expected)
        << "find \"" << c.needle << "\" in \"" << c.haystack << "\" from " << c.start
        << (c.ignore_case ? " ignoring case" : "");
  }
}

TEST(SplitText, GivesThePiecesBetweenSeparators) {
  struct Case {
    std::string text;
    std::string separator;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"", "\r\n", {}},
      {"a\r\nb", "\r\n", {"a", "b"}},
      {"a\r\nb\r\n", "\r\n", {"a", "b"}},        // no item after a final separator
      {"a\r\n\r\nb", "\r\n", {"a", "", "b"}},    // two separators give an empty item
      {"a\r\n\r\n", "\r\n", {"a", ""}},
      {"*x*", "*", {"", "x"}},
      {"x*y*", "*", {"x", "y"}},
      {"abc", "*", {"abc"}},
      {"中*文*", "*", {"中", "文"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::split_text(c.text, c.separator), c.expected) << "split \"" << c.text << "\"";
  }
}

TEST(TextToNumber, ReadsTheLeadingNumber) {
  struct Case {
    std::string text;
    double number;
    std::int32_t integer;
  };
  const std::vector<Case> cases = {
      {"", 0, 0},
      {"abc", 0, 0},
      {"-", 0, 0},
      {".", 0, 0},
      {"2500", 2500, 2500},
      {"2500.9", 2500.9, 2500},     // truncated toward zero
      {"-2.5", -2.5, -2},
      {" 12abc", 12, 12},
      {"\t+7", 7, 7},
      {".5", 0.5, 0},
      {"1e3", 1000, 1000},
      {"1e", 1, 1},                  // an exponent without digits is not read
      {"12 34", 12, 12},
      {"99999999999", 99999999999.0, 2147483647},   // clamped into 32 bits
      {"-99999999999", -99999999999.0, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(rt::text_to_number(c.text), c.number) << "\"" << c.text << "\"";
    EXPECT_EQ(rt::text_to_int(c.text), c.integer) << "\"" << c.text << "\"";
  }
}

TEST(DateTimeText, WritesEachNumberWithoutLeadingZeros) {
  EXPECT_EQ(rt::date_time_text({2024, 3, 5, 7, 8, 9}), "2024年3月5日7时8分9秒");
  EXPECT_EQ(rt::date_time_text({1999, 12, 31, 23, 59, 0}), "1999年12月31日23时59分0秒");
  // The sources compile to code page 936: "年" is the two bytes C4 EA.
  EXPECT_EQ(rt::date_time_text({2024, 1, 1, 0, 0, 0}).substr(4, 2), "\xC4\xEA");
}

TEST(CaseFolding, LeavesTrailBytesAlone) {
  EXPECT_EQ(rt::ascii_lower("Key中A" + kLeadA), "key中a" + kLeadA);
  EXPECT_EQ(rt::ascii_upper("hk" + std::string("\xB0") + "a"), "HK" + std::string("\xB0") + "a");
  EXPECT_TRUE(rt::equals_ignore_case("SETTINGS", "settings"));
  EXPECT_TRUE(rt::equals_ignore_case("中文Hk", "中文hK"));
  EXPECT_FALSE(rt::equals_ignore_case(kLeadA, "\xB0" "a"));
  EXPECT_FALSE(rt::equals_ignore_case("ab", "abc"));
}

TEST(ReplaceAndJoin, WorkLeftToRight) {
  EXPECT_EQ(rt::replace_text("aaa", "a", "bb"), "bbbbbb");
  EXPECT_EQ(rt::replace_text("a.b.c", ".", "", 1), "ab.c");
  EXPECT_EQ(rt::replace_text("abc", "", "x"), "abc");
  EXPECT_EQ(rt::join_text({"a", "", "b"}, "\r\n"), "a\r\n\r\nb");
  EXPECT_EQ(rt::join_text({}, "*"), "");
}

}  // namespace
