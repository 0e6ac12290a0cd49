// The keyword question of the page scan: does any line of the keyword list occur in the
// bytes of a page? Built once for each distinct keyword-list text and asked for every
// page; byte-wise and case-sensitive, so an occurrence may begin or end inside a
// double-byte character.
//
// How it answers: every line of four bytes or more is known by a few of its grams (runs
// of three to eight bytes, its anchors), chosen where the line is least like ordinary
// pages. The text is read only at every `step`-th position: each line is long enough
// that every occurrence holds exactly one such position, at one of its anchors. A filter
// of the anchors' hashes rules out almost every position with one look-up; the rest are
// looked up among the anchors and confirmed against the whole line. Lines of one to
// three bytes are looked up directly in tables of their own.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class KeywordMatcher {
 public:
  // The list is split at "\r\n" only (a lone CR or LF belongs to its line), without
  // trimming; empty lines are left out, since an empty line would match every page.
  // Duplicate lines are harmless.
  explicit KeywordMatcher(std::string_view keyword_list);

  // True when some line occurs in the pieces taken one after the other as one text, so
  // that a line may span the join of two pieces. The pieces are not copied.
  bool contains_any(std::initializer_list<std::string_view> pieces) const;
  bool contains_any(std::string_view text) const { return contains_any({text}); }

  // The offset just past the end of the first occurrence of any line in the text (the
  // occurrence that ends first), or npos when none occurs.
  std::size_t first_match_end(std::string_view text) const;

  // Bytes held by the matcher's tables.
  std::size_t memory_bytes() const;

  // What the tables hold, so that tests can tell that their lists reach every one.
  struct Stats {
    std::size_t long_lines = 0;  // lines known by anchors
    std::size_t anchors = 0;
    std::size_t step = 0;        // positions between two reads of the text (0: none)
    std::size_t gram_bytes = 0;  // bytes of an anchor
    bool byte_filter = false;    // the filter holds a byte per hash value, else a bit
    std::size_t short_lines[4] = {0, 0, 0, 0};  // lines of one to three bytes, by length
    std::size_t longest = 0;     // bytes of the longest line
  };
  Stats stats_for_testing() const;

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  struct Builder;
  struct ByteFilter;
  struct BitFilter;

  // A slot of the anchor table: the highest 32 bits of the anchor's anchor_hash with
  // the anchor's offset in its line in place of the lowest byte, and where the line is
  // kept in m_lines (kEmpty: a free slot).
  struct Anchor {
    std::uint32_t hash_and_offset;
    std::uint32_t line;
  };
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  static constexpr std::size_t kMaxOffset = 0xFF;
  static constexpr std::size_t kMaxStep = 4;
  static constexpr std::size_t kMaxGram = 8;
  static constexpr bool kLittleEndian = std::endian::native == std::endian::little;
  // The mask that keeps the first `bytes` bytes of an eight-byte read.
  static constexpr std::uint64_t gram_mask(std::size_t bytes) {
    const std::uint64_t all = ~std::uint64_t{0};
    if (bytes >= 8) return all;
    return kLittleEndian ? all >> (8 * (8 - bytes)) : all << (8 * (8 - bytes));
  }

  // Independent hashes of a gram for the filter, the second filter and the anchor table,
  // each of which takes the highest bits. Were they one, every position that passes the
  // filter by chance would pass the second too and land in a run of taken slots. The
  // filter's multiplier is shifted left by the bytes of a read beyond the gram, which
  // drops them from the product on a little-endian machine, so that the scan need not
  // mask its reads.
  std::uint64_t filter_hash(std::uint64_t read) const { return read * m_filter_multiplier; }
  static std::uint64_t anchor_hash(std::uint64_t gram) { return gram * 0xC2B2AE3D27D4EB4Full; }
  // The second filter's key is read at the anchor's position or one byte before it.
  static std::uint64_t second_hash(std::uint64_t key, bool before) {
    return key * (before ? 0xA24BAED4963EE407ull : 0xD6E8FEB86659FD93ull);
  }
  bool second_test(std::uint64_t key, bool before) const {
    const std::uint64_t bit = second_hash(key, before) >> m_second_shift;
    return (m_second[bit >> 6] >> (bit & 63)) & 1;
  }
  bool passes_second(const unsigned char* t, std::size_t n, std::size_t i, std::uint64_t gram) const;
  // The bytes of an eight-byte read that the filter hashes.
  std::uint64_t filtered(std::uint64_t read) const { return kLittleEndian ? read : read & m_gram_mask; }

  bool scan(const unsigned char* t, std::size_t n, std::size_t* end) const;
  template <typename Filter>
  bool scan_anchors(const Filter& filter, const unsigned char* t, std::size_t n, std::size_t* end) const;
  template <typename Filter, std::size_t kStep>
  bool scan_anchors(const Filter& filter, const unsigned char* t, std::size_t n, std::size_t* end) const;
  bool stop_at(const unsigned char* t, std::size_t n, std::size_t i, std::size_t* end, bool& found) const;
  bool confirm(const unsigned char* t, std::size_t n, std::size_t at, std::uint64_t gram, std::size_t* end) const;
  bool scan_short(const unsigned char* t, std::size_t n, std::size_t* end) const;
  bool scan_joins(std::initializer_list<std::string_view> pieces) const;

  // Long lines, each as its length (four bytes, in this machine's order) and its bytes.
  std::string m_lines;
  std::size_t m_long_lines = 0;

  std::size_t m_step = 0;
  std::size_t m_gram_bytes = 0;
  std::uint64_t m_gram_mask = 0;  // keeps the gram's bytes of an eight-byte read
  std::uint64_t m_filter_multiplier = 0;

  // The filter: a byte or a bit for each value of the hash's highest bits, set when an
  // anchor's hash has them.
  std::vector<std::uint64_t> m_filter;
  bool m_byte_filter = false;
  unsigned m_filter_shift = 64;

  // A second, smaller bit filter, asked only where the first passes: it keeps most chance
  // passes from the anchor table, whose slots of a long list are far from the processor's
  // caches. Its key is the anchor's gram under an independent hash; for three-byte
  // anchors, the four bytes of the line from the anchor on, or, where the line ends
  // first, from one byte before it, so that it also rules out most places where a page
  // holds three bytes of a line but not four.
  std::vector<std::uint64_t> m_second;
  unsigned m_second_shift = 64;

  // The anchors, open-addressed by the highest bits of their hash, at most half full.
  std::vector<Anchor> m_anchors;
  std::size_t m_anchor_count = 0;
  unsigned m_slot_shift = 64;

  // Lines of one to three bytes: m_pairs[b0 | b1 << 8] says whether the pair is a line
  // (bit 0) or starts one of three bytes (bit 1); the three-byte lines themselves, as
  // numbers, sorted; m_single marks the lines of one byte. m_pairs is empty when the
  // list has no such line.
  std::vector<std::uint8_t> m_pairs;
  std::vector<std::uint32_t> m_triples;
  std::uint8_t m_single[256] = {};
  std::size_t m_short_count[4] = {0, 0, 0, 0};

  std::size_t m_longest = 0;
};

// Keeps the matcher of the last keyword-list text and builds a new one only when the
// text changes; every tick asks it afresh, so no page result is ever kept.
class KeywordMatcherCache {
 public:
  const KeywordMatcher& for_text(std::string_view keyword_list);
  // How many matchers were built so far.
  int builds() const { return m_builds; }

 private:
  std::string m_text;
  std::unique_ptr<KeywordMatcher> m_matcher;
  int m_builds = 0;
};

// The search as a line-by-line loop over the list: split anew, each line searched from
// the start of the haystack until the first hit. Kept as the reference the matcher is
// measured and checked against.
bool contains_any_line_by_line(std::string_view keyword_list, std::string_view haystack);

}  // namespace tav
