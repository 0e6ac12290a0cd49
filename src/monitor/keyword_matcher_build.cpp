// Building the matcher's tables from a keyword list: the lines split and kept, the
// anchors of every long line chosen where the line is least like ordinary pages, then
// the anchor table and the filter. Besides the tables only one small count of byte pairs
// and a byte per line live during the build, so that the heap peaks little above what the
// matcher holds.
#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "monitor/keyword_matcher.h"

namespace tav {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
// Lines shorter than this are looked up in the tables of short lines.
constexpr std::size_t kLongLine = 4;
// Lists of no more long lines than this may be read with anchors of three bytes.
constexpr std::size_t kShortList = 8192;
// A byte filter has this many bytes for each anchor, up to its bound, and is used while
// it can have at least the least; a bit filter has this many bits for each anchor, up to
// its own bound.
constexpr unsigned kByteFilterMaxBits = 18;
constexpr std::size_t kByteFilterPerAnchor = 128;
constexpr std::size_t kByteFilterLeastPerAnchor = 64;
constexpr std::size_t kBitFilterPerAnchor = 64;
constexpr unsigned kBitFilterMaxBits = 23;
constexpr std::size_t kSecondFilterPerAnchor = 32;

// The lines of the list by the runtime's split rule (the pieces between the separators,
// none after a final separator), without the empty ones. Views into the list, so that a
// long list is not copied line by line.
std::vector<std::string_view> non_empty_lines(std::string_view list) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < list.size()) {
    std::size_t at = list.find(kLineBreak, pos);
    if (at == std::string_view::npos) at = list.size();
    if (at > pos) lines.push_back(list.substr(pos, at - pos));
    pos = at + kLineBreak.size();
  }
  return lines;
}

// How much more often than a letter a byte turns up in pages, as a power of two: blanks
// and the punctuation of tags and addresses are in every line of markup, digits in every
// address and number; bytes of double-byte characters spread over thousands of characters.
struct ByteCosts {
  std::uint8_t cost[256];
  ByteCosts() : cost{} {
    for (int b = '0'; b <= '9'; ++b) cost[b] = 2;
    for (const char* p = " <>/\"=.:-_;&#',(){}%?!\t\r\n"; *p != 0; ++p) cost[static_cast<unsigned char>(*p)] = 3;
  }
};
const ByteCosts kByteCosts;

unsigned ceil_log2(std::size_t n) { return n <= 1 ? 0 : static_cast<unsigned>(std::bit_width(n - 1)); }

std::uint64_t gram_of(const char* p, std::size_t bytes) {
  unsigned char b[8] = {};
  std::memcpy(b, p, bytes);
  std::uint64_t g;
  std::memcpy(&g, b, sizeof g);
  return g;
}

std::uint32_t read4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

struct KeywordMatcher::Builder {
  KeywordMatcher& m;
  std::vector<std::uint8_t> pair_bits;
  std::vector<std::uint8_t> window;  // the first anchor's offset, for each long line

  void run(std::string_view list) {
    std::size_t shortest = npos;
    std::size_t long_bytes = 0;
    {
      const std::vector<std::string_view> lines = non_empty_lines(list);
      for (std::string_view line : lines) {
        m.m_longest = std::max(m.m_longest, line.size());
        if (line.size() < kLongLine) {
          add_short(line);
          continue;
        }
        ++m.m_long_lines;
        long_bytes += line.size();
        shortest = std::min(shortest, line.size());
      }
      if (!m.m_triples.empty()) std::sort(m.m_triples.begin(), m.m_triples.end());
      if (m.m_long_lines == 0) return;
      keep_lines(lines, long_bytes);
    }
    choose_gram(shortest);
    count_pairs();
    choose_windows();
    pair_bits = {};
    make_tables();
  }

  void add_short(std::string_view line) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    if (m.m_pairs.empty()) m.m_pairs.assign(1 << 16, 0);
    ++m.m_short_count[line.size()];
    switch (line.size()) {
      case 1:
        m.m_single[b(0)] = 1;
        break;
      case 2:
        m.m_pairs[b(0) | b(1) << 8] |= 1;
        break;
      default:
        m.m_pairs[b(0) | b(1) << 8] |= 2;
        m.m_triples.push_back(static_cast<std::uint32_t>(b(0) | b(1) << 8 | b(2) << 16));
        break;
    }
  }

  void keep_lines(const std::vector<std::string_view>& lines, std::size_t long_bytes) {
    const std::size_t bytes = long_bytes + 4 * m.m_long_lines;
    if (bytes >= kEmpty) throw std::length_error("keyword list too long");
    m.m_lines.reserve(bytes);
    for (std::string_view line : lines) {
      if (line.size() < kLongLine) continue;
      const auto length = static_cast<std::uint32_t>(line.size());
      m.m_lines.append(reinterpret_cast<const char*>(&length), sizeof length);
      m.m_lines.append(line);
    }
  }

  // Calls f(line, bytes) for each kept line.
  template <typename F>
  void for_each_line(F&& f) const {
    for (std::size_t pos = 0; pos < m.m_lines.size();) {
      const std::size_t length = read4(m.m_lines.data() + pos);
      f(pos, std::string_view(m.m_lines).substr(pos + 4, length));
      pos += 4 + length;
    }
  }

  // Every occurrence must hold one read position at one of its line's anchors, so the
  // step and the gram together fit in the shortest line. Longer grams rule out more
  // positions. Four-byte lines leave room for a step of two only with three-byte grams,
  // which pages hold far more often (the second filter then asks for four bytes): that
  // pays only while the list is short.
  void choose_gram(std::size_t shortest) {
    if (shortest == kLongLine && m.m_long_lines <= kShortList) {
      m.m_gram_bytes = 3;
      m.m_step = 2;
    } else {
      m.m_step = std::min(kMaxStep, shortest - kLongLine + 1);
      m.m_gram_bytes = std::min(kMaxGram, shortest - m.m_step + 1);
    }
    m.m_gram_mask = gram_mask(m.m_gram_bytes);
    // The golden-ratio multiplier for a product of the gram's bits: its highest bits,
    // made odd, moved up by the bytes of a read beyond the gram.
    constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
    const unsigned beyond = kLittleEndian ? 8 * static_cast<unsigned>(kMaxGram - m.m_gram_bytes) : 0;
    m.m_filter_multiplier = ((kGolden >> beyond) | 1) << beyond;
  }

  // The second filter's hash of an anchor (see m_second).
  std::uint64_t second_of(std::string_view line, std::size_t offset, std::uint64_t gram) const {
    if (m.m_gram_bytes > 3) return second_hash(gram, false);
    const bool before = offset + 4 > line.size();
    return second_hash(gram_of(line.data() + offset - (before ? 1 : 0), 4), before);
  }

  // How often each pair of bytes occurs in the long lines, as the bits of the count: a
  // gram whose pairs many lines share is likely common in pages too.
  void count_pairs() {
    std::vector<std::uint32_t> count(1 << 16, 0);
    for_each_line([&](std::size_t, std::string_view line) {
      for (std::size_t i = 0; i + 1 < line.size(); ++i) ++count[pair(line, i)];
    });
    pair_bits.resize(count.size());
    for (std::size_t i = 0; i < count.size(); ++i) pair_bits[i] = static_cast<std::uint8_t>(std::bit_width(count[i]));
  }

  static std::size_t pair(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) | static_cast<unsigned char>(s[i + 1]) << 8;
  }

  // For every long line, the run of `step` anchor offsets whose likeliest gram is least
  // likely (ties: the run that is less likely in all), a gram's likelihood taken as the
  // product of the counts of its pairs and of its bytes' weights, summed as powers of two.
  // Offsets are kept in a byte, so the anchors lie in the line's first 256 bytes.
  void choose_windows() {
    const std::size_t q = m.m_gram_bytes;
    const std::size_t step = m.m_step;
    window.reserve(m.m_long_lines);
    for_each_line([&](std::size_t, std::string_view line) {
      const auto* b = reinterpret_cast<const unsigned char*>(line.data());
      const auto pair_cost = [&](std::size_t i) { return pair_bits[b[i] | b[i + 1] << 8] + kByteCosts.cost[b[i]]; };
      const std::size_t grams = std::min(line.size() - q + 1, kMaxOffset + 1);
      // The cost of the gram at offset o, kept sliding, and of the last `step` grams.
      unsigned cost = kByteCosts.cost[b[q - 1]];
      for (std::size_t i = 0; i + 1 < q; ++i) cost += pair_cost(i);
      unsigned recent[kMaxStep] = {};
      unsigned in_window = 0;
      std::uint64_t best = ~std::uint64_t{0};
      std::size_t best_w = 0;
      std::size_t slot = 0;  // in recent, of the gram at offset o
      for (std::size_t o = 0;; ++o, slot = slot + 1 == step ? 0 : slot + 1) {
        in_window += cost - recent[slot];
        recent[slot] = cost;
        if (o + 1 >= step) {
          const unsigned worst = *std::max_element(recent, recent + step);
          const std::uint64_t rank = std::uint64_t{worst} << 32 | in_window;
          if (rank < best) {
            best = rank;
            best_w = o + 1 - step;
          }
        }
        if (o + 1 == grams) break;
        cost += pair_cost(o + q - 1) + kByteCosts.cost[b[o + q]] - pair_cost(o) - kByteCosts.cost[b[q - 1 + o]];
      }
      window.push_back(static_cast<std::uint8_t>(best_w));
    });
  }

  static unsigned byte_cost(std::string_view s, std::size_t i) { return kByteCosts.cost[static_cast<unsigned char>(s[i])]; }

  void size_tables() {
    m.m_anchor_count = m.m_long_lines * m.m_step;
    const unsigned slot_bits = std::max(4u, ceil_log2(2 * m.m_anchor_count));
    m.m_slot_shift = 64 - slot_bits;
    m.m_anchors.assign(std::size_t{1} << slot_bits, Anchor{0, kEmpty});
    const unsigned byte_bits = std::clamp(ceil_log2(m.m_anchor_count * kByteFilterPerAnchor), 12u, kByteFilterMaxBits);
    m.m_byte_filter = m.m_anchor_count * kByteFilterLeastPerAnchor <= (std::size_t{1} << kByteFilterMaxBits);
    const unsigned bits =
        m.m_byte_filter ? byte_bits : std::clamp(ceil_log2(m.m_anchor_count * kBitFilterPerAnchor), 6u, kBitFilterMaxBits);
    m.m_filter_shift = 64 - bits;
    const std::size_t bytes = m.m_byte_filter ? std::size_t{1} << bits : (std::size_t{1} << bits) / 8;
    m.m_filter.assign(bytes / 8, 0);
    const unsigned second_bits = std::clamp(ceil_log2(m.m_anchor_count * kSecondFilterPerAnchor), 6u, kBitFilterMaxBits);
    m.m_second_shift = 64 - second_bits;
    m.m_second.assign((std::size_t{1} << second_bits) / 64, 0);
  }

  // An anchor on its way into the tables: its gram's two hashes and its line.
  struct Pending {
    std::uint64_t filter_hash;
    std::uint64_t second_hash;
    std::uint64_t anchor_hash;
    std::uint32_t line;
    std::uint32_t offset;
  };

  // The tables of a long list are larger than the processor's caches and every anchor
  // lands at a random place in them: anchors are put in batches whose places are
  // fetched ahead, so that the waits for memory overlap.
  void make_tables() {
    size_tables();
    constexpr std::size_t kBatch = 32;
    Pending batch[kBatch];
    std::size_t pending = 0;
    std::size_t l = 0;
    for_each_line([&](std::size_t pos, std::string_view line) {
      for (std::size_t k = 0; k < m.m_step; ++k) {
        const std::size_t offset = window[l] + k;
        const std::uint64_t gram = gram_of(line.data() + offset, m.m_gram_bytes);
        batch[pending++] = {m.filter_hash(gram), second_of(line, offset, gram), anchor_hash(gram), static_cast<std::uint32_t>(pos),
                            static_cast<std::uint32_t>(offset)};
        if (pending == kBatch) {
          put(batch, pending);
          pending = 0;
        }
      }
      ++l;
    });
    put(batch, pending);
    window = {};
  }

  unsigned char* filter_bytes() const { return reinterpret_cast<unsigned char*>(m.m_filter.data()); }
  std::size_t filter_index(const Pending& p) const {
    const std::size_t v = p.filter_hash >> m.m_filter_shift;
    return m.m_byte_filter ? v : v >> 6;
  }

  void put(const Pending* batch, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      prefetch(&m.m_anchors[batch[i].anchor_hash >> m.m_slot_shift]);
      prefetch(m.m_byte_filter ? static_cast<void*>(filter_bytes() + filter_index(batch[i]))
                               : static_cast<void*>(&m.m_filter[filter_index(batch[i])]));
    }
    const std::size_t mask = m.m_anchors.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
      const Pending& p = batch[i];
      std::size_t slot = p.anchor_hash >> m.m_slot_shift;
      while (m.m_anchors[slot].line != kEmpty) slot = (slot + 1) & mask;
      const auto high = static_cast<std::uint32_t>(p.anchor_hash >> 32) & ~static_cast<std::uint32_t>(kMaxOffset);
      m.m_anchors[slot] = Anchor{high | p.offset, p.line};
      if (m.m_byte_filter) {
        filter_bytes()[filter_index(p)] = 1;
      } else {
        m.m_filter[filter_index(p)] |= std::uint64_t{1} << ((p.filter_hash >> m.m_filter_shift) & 63);
      }
      const std::size_t second = p.second_hash >> m.m_second_shift;
      m.m_second[second >> 6] |= std::uint64_t{1} << (second & 63);
    }
  }

  static void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p, 1);
#else
    (void)p;
#endif
  }
};

KeywordMatcher::KeywordMatcher(std::string_view keyword_list) { Builder{*this, {}, {}}.run(keyword_list); }

}  // namespace tav
