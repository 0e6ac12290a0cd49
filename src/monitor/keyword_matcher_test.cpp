#include "monitor/keyword_matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tav {
namespace {

struct MatchCase {
  const char* what;
  std::string list;
  std::string haystack;
  bool found;
};

TEST(KeywordMatcherTest, AnswersAsTheLineByLineSearch) {
  const MatchCase cases[] = {
      {"plain hit", "foo\r\nbar", "xxbarxx", true},
      {"no hit", "foo\r\nbar", "baz fo ba", false},
      {"case differs", "Sex", "sex", false},
      {"empty list", "", "anything", false},
      {"only empty lines", "\r\n\r\n\r\n", "anything", false},
      {"empty first line", "\r\nx", "axb", true},
      {"empty first line, no hit", "\r\nx", "abc", false},
      {"lone LF belongs to its line", "a\nb", "a b", false},
      {"lone LF found as a byte", "a\nb", "xa\nbx", true},
      {"lone CR belongs to its line", "ab\r", "ab", false},
      {"no trimming", " ab", "xab", false},
      {"duplicates", "ab\r\nab\r\nab", "zab", true},
      {"final separator adds no line", "ab\r\n", "zz", false},
      {"line ends inside a longer path", "abcd\r\nbc", "abce", true},
      {"suffix through failure links", "he\r\nshe\r\nhis\r\nhers", "ushers", true},
      {"suffix not present", "hers\r\nhis", "usherz", false},
      {"pattern at the very end", "end", "the end", true},
      {"pattern is the whole text", "whole", "whole", true},
      {"longer than the text", "longer", "long", false},
      // "中文" in code page 936 is D6 D0 CE C4; "行" is D0 D0. The trail byte of one
      // character and the lead byte of the next may form a line, as in a byte search.
      {"across a double-byte boundary", "\xD0\xCE", "\xD6\xD0\xCE\xC4", true},
      {"high bytes", "\xFF\xFE", "a\xFF\xFE", true},
  };
  for (const MatchCase& c : cases) {
    const KeywordMatcher m(c.list);
    EXPECT_EQ(m.contains_any(c.haystack), c.found) << c.what;
    EXPECT_EQ(contains_any_line_by_line(c.list, c.haystack), c.found) << c.what;
  }
}

TEST(KeywordMatcherTest, ALineMaySpanTheJoinOfPieces) {
  const KeywordMatcher m("</html>http");
  EXPECT_TRUE(m.contains_any({"<html></html>", "http://a.example/"}));
  EXPECT_FALSE(m.contains_any({"<html></html>", "ftp://a.example/"}));
  EXPECT_FALSE(m.contains_any({}));
}

TEST(KeywordMatcherTest, FirstMatchEndIsWhereTheEarliestOccurrenceEnds) {
  const KeywordMatcher m("bcd\r\nc\r\nxyz");
  EXPECT_EQ(m.first_match_end("abcde"), 3u);  // "c" ends before "bcd"
  EXPECT_EQ(m.first_match_end("xyz"), 3u);
  EXPECT_EQ(m.first_match_end("ab"), KeywordMatcher::npos);
}

// Random lists and texts over a small alphabet, so that partial matches and failure
// links are exercised heavily; the answer must be that of the line-by-line search.
TEST(KeywordMatcherTest, AgreesWithTheLineByLineSearchOnRandomData) {
  std::mt19937 rng(20101222);
  const std::string alphabet = "ab\r\n\xB0\xA1";
  auto random_text = [&](int max_len) {
    std::string s;
    const int len = static_cast<int>(rng() % static_cast<unsigned>(max_len + 1));
    for (int i = 0; i < len; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
  };
  int hits = 0;
  for (int round = 0; round < 3000; ++round) {
    // Short lines, some empty, some holding a lone CR or LF, joined by CR LF.
    std::string list;
    const int lines = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < lines; ++i) list += random_text(4) + (i + 1 < lines ? "\r\n" : "");
    const std::string a = random_text(24);
    const std::string b = random_text(8);
    const KeywordMatcher m(list);
    const bool expected = contains_any_line_by_line(list, a + b);
    ASSERT_EQ(m.contains_any({a, b}), expected) << "list=" << list << " text=" << a << b;
    hits += expected;
  }
  // Both answers must occur often enough for the comparison to mean something.
  EXPECT_GT(hits, 300);
  EXPECT_LT(hits, 2700);
}

TEST(KeywordMatcherTest, CacheBuildsOncePerDistinctText) {
  KeywordMatcherCache cache;
  EXPECT_TRUE(cache.for_text("ab").contains_any("xab"));
  EXPECT_TRUE(cache.for_text("ab").contains_any("abx"));
  EXPECT_EQ(cache.builds(), 1);
  EXPECT_FALSE(cache.for_text("ab\r\ncd").contains_any("ac"));
  EXPECT_EQ(cache.builds(), 2);
  EXPECT_FALSE(cache.for_text("").contains_any("ab"));
  EXPECT_EQ(cache.builds(), 3);
}

}  // namespace
}  // namespace tav
