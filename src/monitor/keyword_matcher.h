// The keyword question of the page scan: does any line of the keyword list occur in the
// bytes of a page? Answered by one multi-pattern automaton (Aho-Corasick over bytes,
// case-sensitive), built once for each distinct keyword-list text.
#pragma once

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
  // that a line may span the join of two pieces.
  bool contains_any(std::initializer_list<std::string_view> pieces) const;
  bool contains_any(std::string_view text) const { return contains_any({text}); }

  // The offset just past the end of the first occurrence of any line in the text (the
  // occurrence that ends first), or npos when none occurs.
  std::size_t first_match_end(std::string_view text) const;

  // Number of states of the automaton (1 for an empty list: the root alone).
  std::size_t state_count() const { return m_nodes.size() - 1; }
  // Number of states with a full row of moves (the root among them).
  std::size_t dense_row_count() const { return m_dense.size() / 256; }
  // Bytes held by the automaton's tables.
  std::size_t memory_bytes() const;

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  // A state as the moves name it: its number, or, for a state with a full row of moves,
  // the row's number with kDenseBit; kTerminalBit marks a state at which some line ends
  // (the state itself or one reached through its failure links). 0 is no state: the root
  // always has a row, and no other state has number 0.
  using Ref = std::uint32_t;
  static constexpr Ref kTerminalBit = 0x80000000u;
  static constexpr Ref kDenseBit = 0x40000000u;
  static constexpr Ref kIndexMask = 0x3FFFFFFFu;
  static constexpr Ref kNone = 0;
  static constexpr Ref kRootRef = kDenseBit | 0;

  struct Builder;
  Ref step(Ref r, unsigned char c) const;
  Ref child(std::uint32_t s, unsigned char c) const;

  // The trie in breadth-first order. State s has the edges [m_nodes[s].edge_begin,
  // m_nodes[s + 1].edge_begin) of m_edges, sorted by label, and its failure link; both
  // are used only for states without a row. Each state's data sits together, so that a
  // move costs few cache lines even in a large automaton.
  struct Node {
    std::uint32_t edge_begin;
    Ref fail;
  };
  struct Edge {
    Ref target;
    unsigned char label;
  };
  std::vector<Node> m_nodes;  // one more than there are states
  std::vector<Edge> m_edges;
  // Rows of 256 moves with the failure links already followed, for the root and every
  // state with many edges, so that most bytes of a clean page cost one look-up.
  std::vector<Ref> m_dense;
};

// Keeps the automaton of the last keyword-list text and builds a new one only when the
// text changes; every tick asks it afresh, so no page result is ever kept.
class KeywordMatcherCache {
 public:
  const KeywordMatcher& for_text(std::string_view keyword_list);
  // How many automatons were built so far.
  int builds() const { return m_builds; }

 private:
  std::string m_text;
  std::unique_ptr<KeywordMatcher> m_matcher;
  int m_builds = 0;
};

// The search as a line-by-line loop over the list: split anew, each line searched from
// the start of the haystack until the first hit. Kept as the reference the automaton is
// measured and checked against.
bool contains_any_line_by_line(std::string_view keyword_list, std::string_view haystack);

}  // namespace tav
