#include "monitor/keyword_matcher.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/text.h"

namespace tav {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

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

// Below this many edges a linear look-up beats a binary search.
constexpr std::uint32_t kLinearEdges = 8;
// From this many edges a state gets a full row of moves.
constexpr std::uint32_t kDenseEdges = 8;

}  // namespace

// The automaton is made in two passes over states named by their numbers: the trie, then
// the failure links with the rows of the branching states. The numbers are then turned
// into the references the moves use, which carry the terminal and row marks.
struct KeywordMatcher::Builder {
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;

  KeywordMatcher& m;
  std::vector<unsigned char> terminal;
  std::vector<std::uint32_t> fail;
  std::vector<std::uint32_t> row_of;
  std::vector<std::uint32_t> rows;

  std::size_t states() const { return m.m_nodes.size() - 1; }

  // The move from state s on byte c, following failure links; every walk ends at the
  // latest in the root's row.
  std::uint32_t step(std::uint32_t s, unsigned char c) const {
    for (;;) {
      if (row_of[s] != kNoRow) return rows[static_cast<std::size_t>(row_of[s]) * 256 + c];
      const std::uint32_t t = m.child(s, c);
      if (t != kNone) return t;
      s = fail[s];
    }
  }

  void make_trie(const std::vector<std::string_view>& lines) {
    // Each state stands for the prefix shared by a run of the sorted lines; its children
    // are the runs that agree on one more byte. Taking the states in the order they are
    // made numbers them breadth first, and each state's edges come out sorted.
    struct Run {
      std::uint32_t lo, hi, depth;
    };
    std::vector<Run> runs;
    runs.push_back({0, static_cast<std::uint32_t>(lines.size()), 0});
    for (std::size_t s = 0; s < runs.size(); ++s) {
      const Run run = runs[s];
      std::uint32_t i = run.lo;
      bool ends_here = false;
      // Shorter lines sort first, so a line that ends at this state opens its run.
      while (i < run.hi && lines[i].size() == run.depth) {
        ends_here = true;
        ++i;
      }
      terminal.push_back(ends_here);
      m.m_nodes.push_back({static_cast<std::uint32_t>(m.m_edges.size()), 0});
      while (i < run.hi) {
        const char c = lines[i][run.depth];
        std::uint32_t j = i + 1;
        while (j < run.hi && lines[j][run.depth] == c) ++j;
        if (runs.size() > kIndexMask) throw std::length_error("keyword list too long");
        m.m_edges.push_back({static_cast<std::uint32_t>(runs.size()), static_cast<unsigned char>(c)});
        runs.push_back({i, j, run.depth + 1});
        i = j;
      }
    }
    m.m_nodes.push_back({static_cast<std::uint32_t>(m.m_edges.size()), 0});
  }

  // Failure links and rows in one breadth-first pass. A state's failure target is
  // shallower, so its link is final before the state is reached; the state's row is then
  // made at once, so that the links of deeper states already find it.
  void make_links_and_rows() {
    fail.assign(states(), 0);
    row_of.assign(states(), kNoRow);
    // The root's row: every byte that starts no line leads back to the root.
    row_of[0] = 0;
    rows.assign(256, 0);
    for (int c = 0; c < 256; ++c) rows[c] = m.child(0, static_cast<unsigned char>(c));
    for (std::uint32_t s = 0; s < states(); ++s) {
      const std::uint32_t begin = m.m_nodes[s].edge_begin;
      const std::uint32_t end = m.m_nodes[s + 1].edge_begin;
      if (s != 0 && end - begin >= kDenseEdges) add_row(s);
      for (std::uint32_t e = begin; e < end; ++e) {
        const std::uint32_t t = m.m_edges[e].target;
        const std::uint32_t f = s == 0 ? 0 : step(fail[s], m.m_edges[e].label);
        fail[t] = f;
        if (terminal[f]) terminal[t] = 1;
      }
    }
  }

  void add_row(std::uint32_t s) {
    const std::size_t at = rows.size();
    if (at / 256 > kIndexMask) throw std::length_error("keyword list too long");
    rows.resize(at + 256);
    for (int c = 0; c < 256; ++c) rows[at + c] = step(s, static_cast<unsigned char>(c));
    row_of[s] = static_cast<std::uint32_t>(at / 256);
  }

  void finish() {
    std::vector<Ref> ref(states());
    for (std::uint32_t s = 0; s < states(); ++s) {
      ref[s] = (terminal[s] ? kTerminalBit : 0) | (row_of[s] != kNoRow ? kDenseBit | row_of[s] : s);
    }
    for (Edge& e : m.m_edges) e.target = ref[e.target];
    for (std::uint32_t s = 0; s < states(); ++s) m.m_nodes[s].fail = ref[fail[s]];
    m.m_dense.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) m.m_dense[i] = ref[rows[i]];
  }
};

KeywordMatcher::KeywordMatcher(std::string_view keyword_list) {
  std::vector<std::string_view> lines = non_empty_lines(keyword_list);
  // string_view compares bytes as unsigned, so the sort order is the order of the labels.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  Builder b{*this, {}, {}, {}, {}};
  b.make_trie(lines);
  b.make_links_and_rows();
  b.finish();
}

std::uint32_t KeywordMatcher::child(std::uint32_t s, unsigned char c) const {
  const Edge* lo = m_edges.data() + m_nodes[s].edge_begin;
  const Edge* hi = m_edges.data() + m_nodes[s + 1].edge_begin;
  if (hi - lo <= static_cast<std::ptrdiff_t>(kLinearEdges)) {
    for (; lo < hi; ++lo)
      if (lo->label == c) return lo->target;
    return kNone;
  }
  const Edge* it = std::lower_bound(lo, hi, c, [](const Edge& e, unsigned char v) { return e.label < v; });
  return it != hi && it->label == c ? it->target : kNone;
}

KeywordMatcher::Ref KeywordMatcher::step(Ref r, unsigned char c) const {
  for (;;) {
    if (r & kDenseBit) return m_dense[static_cast<std::size_t>(r & kIndexMask) * 256 + c];
    const std::uint32_t s = r & kIndexMask;
    const Ref t = child(s, c);
    if (t != kNone) return t;
    r = m_nodes[s].fail;
  }
}

bool KeywordMatcher::contains_any(std::initializer_list<std::string_view> pieces) const {
  Ref r = kRootRef;
  for (std::string_view piece : pieces) {
    for (char c : piece) {
      r = step(r, static_cast<unsigned char>(c));
      if (r & kTerminalBit) return true;
    }
  }
  return false;
}

std::size_t KeywordMatcher::first_match_end(std::string_view text) const {
  Ref r = kRootRef;
  for (std::size_t i = 0; i < text.size(); ++i) {
    r = step(r, static_cast<unsigned char>(text[i]));
    if (r & kTerminalBit) return i + 1;
  }
  return npos;
}

std::size_t KeywordMatcher::memory_bytes() const {
  return sizeof(*this) + m_nodes.capacity() * sizeof(Node) + m_edges.capacity() * sizeof(Edge) +
         m_dense.capacity() * sizeof(Ref);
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
  for (const std::string& line : rt::split_text(keyword_list, kLineBreak)) {
    // The runtime's find answers "not found" for an empty line.
    if (rt::find_text(haystack, line, 1, false) != -1) return true;
  }
  return false;
}

}  // namespace tav
