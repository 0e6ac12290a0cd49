#include "monitor/keyword_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tav {
namespace {

struct MatchCase {
  const char* what;
  std::string list;
  std::string haystack;
  bool found;
};

TEST(KeywordMatcherTest, AnswersAsTheLineByLineSearch) {
  // A line whose last anchor could not lie beyond its 256th byte.
  const std::string long_line = std::string(300, 'y') + "z";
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
      {"a long line found at the start", "http://evil.example/\r\nbadword", "http://evil.example/x", true},
      {"a long line found at the very end", "http://evil.example/", "go to http://evil.example/", true},
      {"a long line one byte short", "http://evil.example/", "go to http://evil.example", false},
      {"pattern is the whole text", "whole", "whole", true},
      {"four bytes ending the text, even start", "abcd\r\nlonger", "xxabcd", true},
      {"four bytes ending the text, odd start", "abcd\r\nlonger", "xabcd", true},
      {"four bytes starting the text", "abcd\r\nlonger", "abcdxx", true},
      {"four bytes, the last one differs", "abcd\r\nlonger", "xabce", false},
      {"longer than the text", "longer", "long", false},
      {"zero bytes in line and text", std::string("a\0b\0c", 5), std::string("xxa\0b\0cxx", 9), true},
      {"zero bytes differ", std::string("a\0b\0c", 5), std::string("xxa\0b\0dxx", 9), false},
      {"a line longer than 256 bytes", long_line, long_line + ">", true},
      {"a line longer than 256 bytes, last byte differs", long_line, std::string(301, 'y'), false},
      // "中文" in code page 936 is D6 D0 CE C4. The trail byte of one character and the
      // lead byte of the next may form a line, as in a byte search.
      {"across a double-byte boundary", "\xD0\xCE", "\xD6\xD0\xCE\xC4", true},
      {"four bytes across two characters", "\xD0\xCE\xC4\xB0", "\xD6\xD0\xCE\xC4\xB0\xA1", true},
      {"high bytes", "\xFF\xFE", "a\xFF\xFE", true},
  };
  for (const MatchCase& c : cases) {
    const KeywordMatcher m(c.list);
    EXPECT_EQ(m.contains_any(c.haystack), c.found) << c.what;
    EXPECT_EQ(contains_any_line_by_line(c.list, c.haystack), c.found) << c.what;
  }
}

TEST(KeywordMatcherTest, ALineMaySpanTheJoinOfPieces) {
  const KeywordMatcher m("</html>http\r\nab");
  EXPECT_TRUE(m.contains_any({"<html></html>", "http://a.example/"}));
  EXPECT_FALSE(m.contains_any({"<html></html>", "ftp://a.example/"}));
  // A line across three pieces, the middle one shorter than the line, one empty.
  EXPECT_TRUE(m.contains_any({"<html></ht", "", "ml>", "http://"}));
  EXPECT_TRUE(m.contains_any({"xa", "b"}));
  EXPECT_FALSE(m.contains_any({"xa", "", "c", "b"}));
  EXPECT_FALSE(m.contains_any({}));
}

TEST(KeywordMatcherTest, FirstMatchEndIsWhereTheEarliestOccurrenceEnds) {
  const KeywordMatcher m("bcd\r\nc\r\nxyz\r\nlonger line");
  EXPECT_EQ(m.first_match_end("abcde"), 3u);  // "c" ends before "bcd"
  EXPECT_EQ(m.first_match_end("xyz"), 3u);
  EXPECT_EQ(m.first_match_end("a longer line and bcd"), 13u);
  EXPECT_EQ(m.first_match_end("ab"), KeywordMatcher::npos);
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

// Random lists and texts, checked against the line-by-line search and against the
// earliest end of any line found by plain searches. Bytes come from all 256 values, with
// a few (NUL, CR, LF, letters, double-byte characters of code page 936) far more often,
// so that texts hold lines, parts of lines and lines that differ in one byte.
class RandomData {
 public:
  explicit RandomData(unsigned seed) : m_rng(seed) {}

  std::size_t below(std::size_t n) { return n == 0 ? 0 : m_rng() % n; }

  char byte() {
    static const unsigned char kOften[] = {0x00, '\r', '\n', 'a', 'b', ' ', 0xFF, 0x80};
    static const unsigned char kCharacters[] = {0xB0, 0xA1, 0xD6, 0xD0, 0xCE, 0xC4};
    const std::size_t k = below(10);
    if (k < 3) return static_cast<char>(below(256));
    if (k < 6) return static_cast<char>(kOften[below(sizeof kOften)]);
    return static_cast<char>(kCharacters[below(sizeof kCharacters)]);
  }
  std::string bytes(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += byte();
    return s;
  }
  // A line holds no line break of the list's own.
  std::string line(std::size_t n) {
    std::string s = bytes(n);
    for (std::size_t at; (at = s.find("\r\n")) != std::string::npos;) s[at + 1] = 'n';
    return s;
  }

  // Filler with lines of the list, their prefixes and lines with one byte changed put in.
  std::string text(const std::vector<std::string>& lines, std::size_t n) {
    std::string t = bytes(below(n + 1));
    for (std::size_t k = below(3); k > 0 && !lines.empty(); --k) {
      std::string piece = lines[below(lines.size())];
      if (piece.empty()) continue;
      const std::size_t kind = below(4);
      if (kind == 1) piece.resize(below(piece.size()));
      if (kind == 2) piece[below(piece.size())] ^= static_cast<char>(1 + below(255));
      if (kind == 3) continue;
      t.insert(below(t.size() + 1), piece);
    }
    return t;
  }

 private:
  std::mt19937 m_rng;
};

// The earliest end of any non-empty line in the text, by plain searches, and the length
// of the line that ends there.
std::pair<std::size_t, std::size_t> earliest_end(const std::vector<std::string>& lines, std::string_view text) {
  std::pair<std::size_t, std::size_t> best{KeywordMatcher::npos, 0};
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    const std::size_t at = text.find(line);
    if (at != std::string_view::npos && at + line.size() < best.first) best = {at + line.size(), line.size()};
  }
  return best;
}

struct Profile {
  const char* what;
  std::size_t rounds;
  std::size_t lines_min, lines_max;  // long lines in the list
  std::size_t shortest_min, shortest_max;  // one line has a length between these
  std::size_t longest;
  std::size_t short_lines;           // lines of one to three bytes, at most
  std::size_t texts;                 // texts per list
  std::size_t text_bytes;            // filler bytes of a text, at most
};

// What the matcher's tables held over all rounds, and how the texts met them.
struct Reached {
  std::set<std::pair<std::size_t, std::size_t>> gram_and_step;
  std::set<bool> filters;
  std::size_t short_lengths[4] = {0, 0, 0, 0};
  std::size_t hits = 0, misses = 0;
  std::size_t only_across_joins = 0;
  std::size_t ending_in_last_bytes = 0;  // found where fewer than eight bytes are left
  std::size_t beyond_offset_256 = 0;     // first found a line longer than 256 bytes
};

void run_profile(const Profile& p, RandomData& r, Reached& reached) {
  for (std::size_t round = 0; round < p.rounds; ++round) {
    std::vector<std::string> lines;
    const std::size_t count = p.lines_min + r.below(p.lines_max - p.lines_min + 1);
    const std::size_t shortest = p.shortest_min + r.below(p.shortest_max - p.shortest_min + 1);
    if (count > 0) lines.push_back(r.line(shortest));
    for (std::size_t i = 1; i < count; ++i) lines.push_back(r.line(shortest + r.below(p.longest - shortest + 1)));
    for (std::size_t i = r.below(p.short_lines + 1); i > 0; --i) lines.push_back(r.line(1 + r.below(3)));
    if (r.below(4) == 0) lines.push_back("");
    std::shuffle(lines.begin(), lines.end(), std::mt19937(static_cast<unsigned>(round)));
    std::string list;
    for (const std::string& line : lines) list += line + "\r\n";

    const KeywordMatcher m(list);
    const KeywordMatcher::Stats stats = m.stats_for_testing();
    reached.gram_and_step.insert({stats.gram_bytes, stats.step});
    reached.filters.insert(stats.byte_filter);
    for (std::size_t len = 1; len <= 3; ++len) reached.short_lengths[len] += stats.short_lines[len];

    for (std::size_t k = 0; k < p.texts; ++k) {
      const std::string text = r.text(lines, p.text_bytes);
      const bool expected = contains_any_line_by_line(list, text);
      const auto [end, length] = earliest_end(lines, text);
      ASSERT_EQ(m.first_match_end(text), end) << p.what << " round " << round;
      ASSERT_EQ(m.contains_any(text), expected) << p.what << " round " << round;
      ASSERT_EQ(expected, end != KeywordMatcher::npos);
      // The same text in up to three pieces, cut anywhere.
      const std::size_t a = r.below(text.size() + 1);
      const std::size_t b = a + r.below(text.size() - a + 1);
      const std::string_view t(text);
      bool in_a_piece = false;
      for (const std::string_view piece : {t.substr(0, a), t.substr(a, b - a), t.substr(b)}) {
        const bool here = contains_any_line_by_line(list, piece);
        ASSERT_EQ(m.contains_any(piece), here) << p.what << " round " << round << " piece of " << piece.size();
        in_a_piece = in_a_piece || here;
      }
      ASSERT_EQ(m.contains_any({t.substr(0, a), t.substr(a, b - a), t.substr(b)}), expected)
          << p.what << " round " << round << " cut at " << a << ", " << b;
      expected ? ++reached.hits : ++reached.misses;
      reached.only_across_joins += expected && !in_a_piece;
      reached.ending_in_last_bytes += expected && end + 8 > text.size();
      reached.beyond_offset_256 += expected && length > 256;
    }
  }
}

TEST(KeywordMatcherTest, AgreesWithPlainSearchesOnRandomListsOfEveryShape) {
  const Profile profiles[] = {
      {"short list of short lines", 40, 20, 900, 4, 4, 12, 0, 12, 400},
      {"middle list of short lines", 4, 1100, 3000, 4, 4, 12, 0, 10, 2000},
      {"long list of short lines", 1, 9000, 9200, 4, 4, 10, 0, 10, 2000},
      {"lines from five to twelve bytes", 80, 5, 300, 5, 12, 24, 0, 12, 300},
      {"long list of lines from eleven bytes", 10, 600, 900, 11, 11, 40, 0, 10, 1000},
      {"lines of one to three bytes beside long ones", 40, 1, 50, 4, 8, 20, 4, 12, 100},
      {"lines of one to three bytes alone", 30, 0, 0, 4, 4, 4, 6, 12, 60},
      {"lines longer than 256 bytes", 10, 1, 20, 200, 300, 600, 0, 20, 600},
  };
  RandomData r(20101222);
  Reached reached;
  for (const Profile& p : profiles) {
    run_profile(p, r, reached);
    if (HasFatalFailure()) return;
  }
  // The lists reached every shape of table: each gram length with its steps, both kinds
  // of filter, every length of short line. Were they not, the comparison above would
  // prove nothing about the missing ones.
  const std::set<std::pair<std::size_t, std::size_t>> shapes = {{3, 2}, {4, 1}, {4, 2}, {4, 3}, {4, 4},
                                                                 {5, 4}, {6, 4}, {7, 4}, {8, 4}};
  for (const auto& shape : shapes) {
    EXPECT_TRUE(reached.gram_and_step.count(shape)) << "grams of " << shape.first << " bytes, step " << shape.second;
  }
  EXPECT_EQ(reached.filters, (std::set<bool>{false, true}));
  for (std::size_t len = 1; len <= 3; ++len) EXPECT_GT(reached.short_lengths[len], 10u) << len;
  // Both answers occur often, lines are found across joins, in a text's last bytes,
  // and lines longer than the anchors' reach are found.
  EXPECT_GT(reached.hits, 300u);
  EXPECT_GT(reached.misses, 300u);
  EXPECT_GT(reached.only_across_joins, 20u);
  EXPECT_GT(reached.ending_in_last_bytes, 20u);
  EXPECT_GT(reached.beyond_offset_256, 10u);
}

}  // namespace
}  // namespace tav
