// Generated data for measuring the page scan's keyword question: keyword lists as a
// parent's list holds them, URL blacklists, and portal-like pages. Everything is made
// from fixed seeds by the generator's own arithmetic, so that every build on every
// machine (the 32-bit Windows one included) measures the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::bench {

// A small deterministic generator (SplitMix64): the standard library's distributions may
// differ between library versions, this does not.
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t next();
  // A number in [0, n); n > 0.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
  // A number in [lo, hi].
  int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::uint32_t>(hi - lo + 1))); }
  // A number in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  std::uint64_t m_state;
};

enum class ListKind { Keywords, Addresses };
const char* list_kind_name(ListKind kind);

// The first count lines of the kind's list; a shorter list is always the start of a
// longer one. Keywords: three in four are words of two to eight Chinese characters of
// code page 936 from the common range (the 3,755 characters of lead bytes B0 to D7),
// drawn towards the frequent characters but less steeply than running text; the rest are
// ASCII site names. Addresses: blacklist entries of about 35 bytes
// ("www.host.com/dir/page.html"). No line is empty and none holds a blank.
std::vector<std::string> list_lines(ListKind kind, std::size_t count);
// The lines joined by "\r\n", as the keyword box holds them.
std::string join_lines(const std::vector<std::string>& lines);

// A portal-like page of exactly the given size: markup, scripts and styles, links with
// addresses, English words, and Chinese text making about a fifth of the bytes, whose
// characters follow a Zipf-like law (the commonest 100 about 40% of the text, the
// commonest 1,000 about 80%, as in Chinese). The page may hold keywords by chance;
// clean_page takes them out.
std::string portal_page(std::size_t bytes, std::uint64_t seed);
// The address the benchmarks give every page; it holds no line of either list.
inline constexpr std::string_view kPageAddress = "http://www.portal.example/index.html";

// Answers the offset just past the end of the first occurrence of a line in the text,
// or std::string_view::npos.
using FirstMatchEnd = std::function<std::size_t(std::string_view)>;
// Puts a blank in place of the last byte of every occurrence, until none is left. No line
// holds a blank, so no occurrence can run through one. Returns the blanks put.
std::size_t clean_page(std::string& page, const FirstMatchEnd& first_match_end);
// Puts the line into the page, between blanks, so that it ends about `before_end` bytes
// before the end of the page.
void put_hit(std::string& page, std::string_view line, std::size_t before_end = 1000);

// The share of the page's bytes that belong to double-byte characters.
double chinese_share(std::string_view page);

}  // namespace tav::bench
