#include "monitor/keyword_matcher.h"

#include <algorithm>
#include <cstring>

#include "runtime/text.h"

namespace tav {
namespace {

std::uint64_t read8(const unsigned char* p) {
  std::uint64_t g;
  std::memcpy(&g, p, sizeof g);
  return g;
}

// The bytes left at the end of a text as read8 would read them, the missing ones zero.
std::uint64_t read_tail(const unsigned char* p, std::size_t left) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, p, std::min<std::size_t>(left, sizeof bytes));
  return read8(bytes);
}

std::uint32_t read4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Keeps the earliest end seen; answers whether the search may stop (it may when only
// the first occurrence of any kind is wanted).
bool note_end(std::size_t* end, std::size_t at) {
  if (end == nullptr) return true;
  *end = std::min(*end, at);
  return false;
}

}  // namespace

// The two kinds of filter. A byte per hash value costs one load to test and suits lists
// whose filter stays in the processor's nearer caches; a bit per value keeps the
// filter of a long list eight times smaller.
struct KeywordMatcher::ByteFilter {
  const unsigned char* table;
  unsigned shift;
  std::uint64_t test(std::uint64_t hash) const { return table[hash >> shift]; }
};

struct KeywordMatcher::BitFilter {
  const std::uint64_t* words;
  unsigned shift;
  std::uint64_t test(std::uint64_t hash) const {
    const std::uint64_t bit = hash >> shift;
    return words[bit >> 6] >> (bit & 63);
  }
};

bool KeywordMatcher::confirm(const unsigned char* t, std::size_t n, std::size_t at, std::uint64_t gram,
                             std::size_t* end) const {
  const std::size_t mask = m_anchors.size() - 1;
  const std::uint64_t hash = anchor_hash(gram);
  const auto high = static_cast<std::uint32_t>(hash >> 32);
  bool found = false;
  for (std::size_t slot = hash >> m_slot_shift;; slot = (slot + 1) & mask) {
    const Anchor& a = m_anchors[slot];
    if (a.line == kEmpty) return found;
    if ((a.hash_and_offset ^ high) > kMaxOffset) continue;
    const std::size_t offset = a.hash_and_offset & kMaxOffset;
    if (at < offset) continue;
    const std::size_t start = at - offset;
    const std::size_t length = read4(m_lines.data() + a.line);
    if (length > n - start) continue;
    if (std::memcmp(t + start, m_lines.data() + a.line + 4, length) != 0) continue;
    found = true;
    if (note_end(end, start + length)) return true;
  }
}

bool KeywordMatcher::passes_second(const unsigned char* t, std::size_t n, std::size_t i, std::uint64_t gram) const {
  if (m_gram_bytes > 3) return second_test(gram, false);
  if (i + 4 <= n && second_test(read_tail(t + i, 4), false)) return true;
  return i >= 1 && second_test(read_tail(t + i - 1, 4), true);
}

bool KeywordMatcher::stop_at(const unsigned char* t, std::size_t n, std::size_t i, std::size_t* end,
                             bool& found) const {
  const std::uint64_t g = (i + 8 <= n ? read8(t + i) : read_tail(t + i, n - i)) & m_gram_mask;
  const std::uint64_t h = filter_hash(g);
  const bool passes = m_byte_filter ? ByteFilter{reinterpret_cast<const unsigned char*>(m_filter.data()),
                                                 m_filter_shift}.test(h) & 1
                                    : BitFilter{m_filter.data(), m_filter_shift}.test(h) & 1;
  if (!passes || !passes_second(t, n, i, g) || !confirm(t, n, i, g, end)) return false;
  found = true;
  // Every occurrence read at a later position ends after that position.
  return end == nullptr || i + m_step >= *end;
}

// The step is a constant here, so that every read of a round is one load at a fixed
// distance.
template <typename Filter, std::size_t kStep>
bool KeywordMatcher::scan_anchors(const Filter& filter, const unsigned char* t, std::size_t n,
                                  std::size_t* end) const {
  bool found = false;
  // Several reads at a time while the last of them can load eight bytes: the filter's
  // answers are merged, so that a clean stretch costs one branch for all of them.
  constexpr std::size_t kReads = 8;
  constexpr std::size_t kSpan = 8 + (kReads - 1) * kStep;
  const unsigned char* p = t;
  if (n >= kSpan) {
    for (; p <= t + (n - kSpan); p += kReads * kStep) {
      std::uint64_t any = 0;
#pragma GCC unroll 8
      for (std::size_t k = 0; k < kReads; ++k) any |= filter.test(filter_hash(filtered(read8(p + k * kStep))));
      if ((any & 1) == 0) continue;
      for (std::size_t k = 0; k < kReads; ++k) {
        if ((filter.test(filter_hash(filtered(read8(p + k * kStep)))) & 1) == 0) continue;
        if (stop_at(t, n, static_cast<std::size_t>(p - t) + k * kStep, end, found)) return true;
      }
    }
  }
  for (std::size_t i = static_cast<std::size_t>(p - t); i + m_gram_bytes <= n; i += kStep) {
    if (stop_at(t, n, i, end, found)) return true;
  }
  return found;
}

template <typename Filter>
bool KeywordMatcher::scan_anchors(const Filter& filter, const unsigned char* t, std::size_t n,
                                  std::size_t* end) const {
  static_assert(kMaxStep == 4);
  switch (m_step) {
    case 1:
      return scan_anchors<Filter, 1>(filter, t, n, end);
    case 2:
      return scan_anchors<Filter, 2>(filter, t, n, end);
    case 3:
      return scan_anchors<Filter, 3>(filter, t, n, end);
    default:
      return scan_anchors<Filter, 4>(filter, t, n, end);
  }
}

bool KeywordMatcher::scan_short(const unsigned char* t, std::size_t n, std::size_t* end) const {
  if (m_pairs.empty()) return false;
  bool found = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (end != nullptr && i >= *end) break;
    if (m_single[t[i]]) {
      found = true;
      if (note_end(end, i + 1)) return true;
    }
    if (i + 1 == n) break;
    const std::uint8_t flags = m_pairs[t[i] | t[i + 1] << 8];
    if (flags & 1) {
      found = true;
      if (note_end(end, i + 2)) return true;
    }
    if ((flags & 2) && i + 2 < n &&
        std::binary_search(m_triples.begin(), m_triples.end(),
                           static_cast<std::uint32_t>(t[i] | t[i + 1] << 8 | t[i + 2] << 16))) {
      found = true;
      if (note_end(end, i + 3)) return true;
    }
  }
  return found;
}

bool KeywordMatcher::scan(const unsigned char* t, std::size_t n, std::size_t* end) const {
  bool found = false;
  if (m_step > 0 && n >= m_gram_bytes) {
    found = m_byte_filter ? scan_anchors(ByteFilter{reinterpret_cast<const unsigned char*>(m_filter.data()),
                                                    m_filter_shift},
                                         t, n, end)
                          : scan_anchors(BitFilter{m_filter.data(), m_filter_shift}, t, n, end);
    if (found && end == nullptr) return true;
  }
  return scan_short(t, n, end) || found;
}

namespace {

// Copies the bytes [from, to) of the pieces taken as one text.
void gather(std::initializer_list<std::string_view> pieces, std::size_t from, std::size_t to, std::string& out) {
  out.clear();
  std::size_t at = 0;
  for (std::string_view piece : pieces) {
    const std::size_t begin = std::max(from, at);
    const std::size_t stop = std::min(to, at + piece.size());
    if (begin < stop) out.append(piece.substr(begin - at, stop - begin));
    at += piece.size();
  }
}

}  // namespace

// An occurrence that spans a join is at most as long as the longest line, so it lies in
// the bytes that reach that far on either side of the join: only those are copied.
bool KeywordMatcher::scan_joins(std::initializer_list<std::string_view> pieces) const {
  std::size_t total = 0;
  for (std::string_view piece : pieces) total += piece.size();
  std::string window;
  std::size_t join = 0;
  const std::string_view* const last = pieces.end() - 1;
  for (const std::string_view* piece = pieces.begin(); piece != last; ++piece) {
    join += piece->size();
    const std::size_t from = join - std::min(join, m_longest - 1);
    const std::size_t to = std::min(total, join + m_longest - 1);
    gather(pieces, from, to, window);
    if (scan(reinterpret_cast<const unsigned char*>(window.data()), window.size(), nullptr)) return true;
  }
  return false;
}

bool KeywordMatcher::contains_any(std::initializer_list<std::string_view> pieces) const {
  for (std::string_view piece : pieces) {
    if (scan(reinterpret_cast<const unsigned char*>(piece.data()), piece.size(), nullptr)) return true;
  }
  return pieces.size() > 1 && m_longest > 1 && scan_joins(pieces);
}

std::size_t KeywordMatcher::first_match_end(std::string_view text) const {
  std::size_t end = npos;
  scan(reinterpret_cast<const unsigned char*>(text.data()), text.size(), &end);
  return end;
}

std::size_t KeywordMatcher::memory_bytes() const {
  return sizeof(*this) + m_lines.capacity() + m_filter.capacity() * sizeof(std::uint64_t) +
         m_second.capacity() * sizeof(std::uint64_t) + m_anchors.capacity() * sizeof(Anchor) + m_pairs.capacity() + m_triples.capacity() * sizeof(std::uint32_t);
}

KeywordMatcher::Stats KeywordMatcher::stats_for_testing() const {
  Stats s;
  s.long_lines = m_long_lines;
  s.anchors = m_anchor_count;
  s.step = m_step;
  s.gram_bytes = m_gram_bytes;
  s.byte_filter = m_byte_filter;
  std::copy(std::begin(m_short_count), std::end(m_short_count), std::begin(s.short_lines));
  s.longest = m_longest;
  return s;
}

const KeywordMatcher& KeywordMatcherCache::for_text(std::string_view keyword_list) {
  if (!m_matcher || keyword_list != m_text) {
    m_matcher = std::make_unique<KeywordMatcher>(keyword_list);
    m_text.assign(keyword_list);
    ++m_builds;
  }
  return *m_matcher;
}

bool contains_any_line_by_line(std::string_view keyword_list, std::string_view haystack) {
  for (const std::string& line : rt::split_text(keyword_list, "\r\n")) {
    // The runtime's find answers "not found" for an empty line.
    if (rt::find_text(haystack, line, 1, false) != -1) return true;
  }
  return false;
}

}  // namespace tav
