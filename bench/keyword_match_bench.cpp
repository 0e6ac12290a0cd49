// The page scan's keyword question measured two ways on generated data: the automaton
// that the scan uses, and the line-by-line search it replaces. One tick is ten pages of
// 1 MiB, either clean or with their only hit near the end; the lists hold 1,000, 20,000
// and 50,000 lines. The build time and memory of the automaton are measured too.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "monitor/keyword_matcher.h"

namespace {

constexpr std::size_t kPageBytes = 1 << 20;
constexpr int kPagesPerTick = 10;
constexpr int kLargestList = 50000;

class Generator {
 public:
  explicit Generator(unsigned seed) : m_rng(seed) {}

  int below(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

  // One double-byte character of code page 936 from the common range.
  void add_chinese(std::string& out) {
    out += static_cast<char>(0xB0 + below(0xF7 - 0xB0 + 1));
    out += static_cast<char>(0xA1 + below(0xFE - 0xA1 + 1));
  }
  void add_word(std::string& out, int min_len, int max_len) {
    const int len = min_len + below(max_len - min_len + 1);
    for (int i = 0; i < len; ++i) out += static_cast<char>('a' + below(26));
  }

  // Keywords as a parent's list holds them: mostly words of two to four Chinese
  // characters, the rest address fragments. None holds a blank, so a blank in a page
  // breaks every occurrence through it.
  std::string keyword() {
    std::string k;
    if (below(10) < 6) {
      const int chars = 2 + below(3);
      for (int i = 0; i < chars; ++i) add_chinese(k);
    } else {
      add_word(k, 4, 10);
      k += below(2) ? ".example" : "/";
      add_word(k, 0, 4);
    }
    return k;
  }

  // Markup of about the given size: tags, addresses, English words and Chinese text.
  std::string page(std::size_t bytes) {
    std::string p = "<html><head><title>page</title></head><body>\n";
    while (p.size() < bytes) {
      p += "<div class=\"c";
      p += std::to_string(below(100));
      p += "\"><a href=\"http://www.";
      add_word(p, 3, 9);
      p += ".example/p/";
      p += std::to_string(below(100000));
      p += ".html\">";
      const int chars = 10 + below(40);
      for (int i = 0; i < chars; ++i) add_chinese(p);
      p += "</a> ";
      for (int w = below(8); w > 0; --w) {
        add_word(p, 2, 9);
        p += ' ';
      }
      p += "</div>\n";
    }
    p.resize(bytes);
    return p;
  }

 private:
  std::mt19937 m_rng;
};

// Puts a blank at the end of every occurrence of a keyword, so that the page holds none.
void make_clean(std::string& page, const tav::KeywordMatcher& m) {
  std::size_t from = 0;
  while (from < page.size()) {
    const std::size_t end = m.first_match_end(std::string_view(page).substr(from));
    if (end == tav::KeywordMatcher::npos) break;
    page[from + end - 1] = ' ';
    from += end;  // a blank returns the automaton to its root
  }
}

struct Data {
  std::vector<std::string> keywords;  // the largest list; smaller lists are its prefixes
  std::vector<std::string> clean_pages;
  std::map<int, std::string> lists;  // by line count, joined by "\r\n"
  std::map<int, std::vector<std::string>> hit_pages;
  std::string address = "http://www.clean-site.example/index.html";
};

const Data& data() {
  static const Data d = [] {
    Data d;
    Generator g(20101222);
    for (int i = 0; i < kLargestList; ++i) d.keywords.push_back(g.keyword());
    for (int n : {1000, 20000, 50000}) {
      std::string list;
      for (int i = 0; i < n; ++i) list += d.keywords[static_cast<std::size_t>(i)] + "\r\n";
      d.lists[n] = list;
    }
    const tav::KeywordMatcher all(d.lists[kLargestList]);
    for (int i = 0; i < kPagesPerTick; ++i) {
      d.clean_pages.push_back(g.page(kPageBytes));
      make_clean(d.clean_pages.back(), all);
    }
    // The only hit: the list's middle line, 1,000 bytes before the end of the page.
    for (const auto& [n, list] : d.lists) {
      const std::string& k = d.keywords[static_cast<std::size_t>(n / 2)];
      for (const std::string& clean : d.clean_pages) {
        std::string p = clean;
        p.replace(p.size() - 1000, k.size() + 2, " " + k + " ");
        d.hit_pages[n].push_back(std::move(p));
      }
    }
    return d;
  }();
  return d;
}

const std::vector<std::string>& pages(const Data& d, bool hit, int n) {
  return hit ? d.hit_pages.at(n) : d.clean_pages;
}

void scan_automaton(benchmark::State& state, bool hit) {
  const Data& d = data();
  const int n = static_cast<int>(state.range(0));
  tav::KeywordMatcherCache cache;
  cache.for_text(d.lists.at(n));
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const std::string& page : pages(d, hit, n)) {
      found += cache.for_text(d.lists.at(n)).contains_any({page, d.address});
    }
    benchmark::DoNotOptimize(found);
  }
  if (found != (hit ? kPagesPerTick : 0)) state.SkipWithError("wrong answer");
  state.SetBytesProcessed(state.iterations() * kPagesPerTick * static_cast<int64_t>(kPageBytes));
}

void scan_line_by_line(benchmark::State& state, bool hit) {
  const Data& d = data();
  const int n = static_cast<int>(state.range(0));
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const std::string& page : pages(d, hit, n)) {
      found += tav::contains_any_line_by_line(d.lists.at(n), page + d.address);
    }
    benchmark::DoNotOptimize(found);
  }
  if (found != (hit ? kPagesPerTick : 0)) state.SkipWithError("wrong answer");
  state.SetBytesProcessed(state.iterations() * kPagesPerTick * static_cast<int64_t>(kPageBytes));
}

void BM_ScanClean_Automaton(benchmark::State& s) { scan_automaton(s, false); }
void BM_ScanHitNearEnd_Automaton(benchmark::State& s) { scan_automaton(s, true); }
void BM_ScanClean_LineByLine(benchmark::State& s) { scan_line_by_line(s, false); }
void BM_ScanHitNearEnd_LineByLine(benchmark::State& s) { scan_line_by_line(s, true); }

void BM_BuildAutomaton(benchmark::State& state) {
  const Data& d = data();
  const std::string& list = d.lists.at(static_cast<int>(state.range(0)));
  std::size_t memory = 0, states = 0;
  for (auto _ : state) {
    const tav::KeywordMatcher m(list);
    memory = m.memory_bytes();
    states = m.state_count();
    benchmark::DoNotOptimize(memory);
  }
  state.counters["memory_MiB"] = static_cast<double>(memory) / (1 << 20);
  state.counters["states"] = static_cast<double>(states);
  state.counters["list_KiB"] = static_cast<double>(list.size()) / 1024;
}

#define LIST_SIZES Arg(1000)->Arg(20000)->Arg(50000)
BENCHMARK(BM_BuildAutomaton)->LIST_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanClean_Automaton)->LIST_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanHitNearEnd_Automaton)->LIST_SIZES->Unit(benchmark::kMillisecond);
// A single tick of the line-by-line search takes seconds: one iteration is enough.
BENCHMARK(BM_ScanClean_LineByLine)->LIST_SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanHitNearEnd_LineByLine)->LIST_SIZES->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
