// The page scan's keyword question measured three ways in one run, on the generated data
// of keyword_data.h: the project's matcher, Hyperscan's literal matcher (where it is
// installed: block mode, stopping at the first match) and the line-by-line search the
// matcher replaces. Lists of 1,000, 20,000 and 50,000 keywords and addresses; pages of
// 1 MiB, clean or with their only hit about 1,000 bytes before the end, each searched
// with its address as one text.
//
// After Google Benchmark's own lines the program prints one table: build time, heap held
// after the build and at its peak, milliseconds per MiB on clean pages and on pages with
// a hit, and the ratio to Hyperscan. Run with --benchmark_repetitions=N for medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "heap_counter.h"
#include "keyword_data.h"
#include "monitor/keyword_matcher.h"

#ifdef TAVRIN_HAVE_HYPERSCAN
#include <hs.h>
#endif

namespace {

using tav::bench::ListKind;

constexpr std::size_t kPageBytes = 1 << 20;
constexpr int kPages = 4;
constexpr int kSizes[] = {1000, 20000, 50000};
constexpr ListKind kKinds[] = {ListKind::Keywords, ListKind::Addresses};
constexpr double kMiB = 1024.0 * 1024.0;

// A page and its address in one buffer: the project's matcher reads them as two pieces,
// Hyperscan's block mode needs the joined text, and the line-by-line search took the
// joined text too.
struct Page {
  std::string text;
  std::size_t markup_size = 0;
  std::string_view markup() const { return std::string_view(text).substr(0, markup_size); }
  std::string_view address() const { return std::string_view(text).substr(markup_size); }
};

using ListKey = std::pair<ListKind, int>;

struct Data {
  std::map<ListKind, std::vector<std::string>> lines;  // the largest list of each kind
  std::map<ListKey, std::string> lists;                // joined by "\r\n"
  std::map<ListKey, std::vector<std::string>> list_lines;
  std::vector<Page> clean_pages;
  std::map<ListKey, std::vector<Page>> hit_pages;
};

Page with_address(std::string markup) {
  Page p;
  p.markup_size = markup.size();
  p.text = std::move(markup);
  p.text += tav::bench::kPageAddress;
  return p;
}

Data make_data() {
  Data d;
  std::vector<std::string> every_line;
  for (ListKind kind : kKinds) {
    d.lines[kind] = tav::bench::list_lines(kind, kSizes[std::size(kSizes) - 1]);
    every_line.insert(every_line.end(), d.lines[kind].begin(), d.lines[kind].end());
    for (int n : kSizes) {
      std::vector<std::string> lines(d.lines[kind].begin(), d.lines[kind].begin() + n);
      d.lists[{kind, n}] = tav::bench::join_lines(lines);
      d.list_lines[{kind, n}] = std::move(lines);
    }
  }
  // Every smaller list is the start of the largest, so a page clean of both largest
  // lists is clean of them all.
  const tav::KeywordMatcher all(tav::bench::join_lines(every_line));
  const auto first_match_end = [&all](std::string_view t) { return all.first_match_end(t); };
  for (int i = 0; i < kPages; ++i) {
    std::string page = tav::bench::portal_page(kPageBytes, 1000 + i);
    tav::bench::clean_page(page, first_match_end);
    d.clean_pages.push_back(with_address(std::move(page)));
  }
  // The only hit: the list's middle line.
  for (const auto& [key, lines] : d.list_lines) {
    for (const Page& clean : d.clean_pages) {
      std::string page(clean.markup());
      tav::bench::put_hit(page, lines[lines.size() / 2]);
      d.hit_pages[key].push_back(with_address(std::move(page)));
    }
  }
  return d;
}

const Data& data() {
  static const Data d = make_data();
  return d;
}

// One way of answering the question, built for one list.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual bool found(const Page& page) = 0;
};

class ProjectEngine : public Engine {
 public:
  explicit ProjectEngine(const std::string& list) : m_matcher(list) {}
  bool found(const Page& page) override { return m_matcher.contains_any({page.markup(), page.address()}); }

 private:
  tav::KeywordMatcher m_matcher;
};

class LineByLineEngine : public Engine {
 public:
  explicit LineByLineEngine(const std::string& list) : m_list(list) {}
  bool found(const Page& page) override { return tav::contains_any_line_by_line(m_list, page.text); }

 private:
  const std::string& m_list;
};

#ifdef TAVRIN_HAVE_HYPERSCAN
class HyperscanEngine : public Engine {
 public:
  explicit HyperscanEngine(const std::vector<std::string>& lines) {
    std::vector<const char*> patterns;
    std::vector<std::size_t> lengths;
    std::vector<unsigned> flags, ids;
    for (const std::string& line : lines) {
      if (line.empty()) continue;
      patterns.push_back(line.data());
      lengths.push_back(line.size());
      flags.push_back(HS_FLAG_SINGLEMATCH);
      ids.push_back(static_cast<unsigned>(ids.size()));
    }
    hs_compile_error_t* error = nullptr;
    if (hs_compile_lit_multi(patterns.data(), flags.data(), ids.data(), lengths.data(),
                             static_cast<unsigned>(patterns.size()), HS_MODE_BLOCK, nullptr, &m_db,
                             &error) != HS_SUCCESS) {
      std::fprintf(stderr, "Hyperscan: %s\n", error ? error->message : "compile failed");
      hs_free_compile_error(error);
      std::abort();
    }
    if (hs_alloc_scratch(m_db, &m_scratch) != HS_SUCCESS) std::abort();
  }
  ~HyperscanEngine() override {
    hs_free_scratch(m_scratch);
    hs_free_database(m_db);
  }
  bool found(const Page& page) override {
    const hs_error_t e = hs_scan(m_db, page.text.data(), static_cast<unsigned>(page.text.size()), 0, m_scratch,
                                 [](unsigned, unsigned long long, unsigned long long, unsigned, void*) { return 1; },
                                 nullptr);
    return e == HS_SCAN_TERMINATED;
  }

 private:
  hs_database_t* m_db = nullptr;
  hs_scratch_t* m_scratch = nullptr;
};
#endif

enum class EngineKind { Project, Hyperscan, LineByLine };
constexpr const char* engine_name(EngineKind e) {
  return e == EngineKind::Project ? "project" : e == EngineKind::Hyperscan ? "hyperscan" : "line-by-line";
}

std::unique_ptr<Engine> make_engine(EngineKind e, const ListKey& key) {
  const Data& d = data();
  switch (e) {
    case EngineKind::Project:
      return std::make_unique<ProjectEngine>(d.lists.at(key));
    case EngineKind::LineByLine:
      return std::make_unique<LineByLineEngine>(d.lists.at(key));
    case EngineKind::Hyperscan:
#ifdef TAVRIN_HAVE_HYPERSCAN
      return std::make_unique<HyperscanEngine>(d.list_lines.at(key));
#else
      break;
#endif
  }
  return nullptr;
}

void build(benchmark::State& state, EngineKind e, ListKey key) {
  std::size_t held = 0, peak = 0;
  for (auto _ : state) {
    const std::size_t before = tav::bench::heap_in_use();
    tav::bench::reset_heap_peak();
    std::unique_ptr<Engine> engine = make_engine(e, key);
    held = tav::bench::heap_in_use() - before;
    peak = tav::bench::heap_peak() - before;
    benchmark::DoNotOptimize(engine.get());
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["held_MiB"] = static_cast<double>(held) / kMiB;
  state.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
}

void scan(benchmark::State& state, EngineKind e, ListKey key, bool hit) {
  const Data& d = data();
  const std::vector<Page>& all = hit ? d.hit_pages.at(key) : d.clean_pages;
  // A tick of the line-by-line search takes seconds: one page of it is enough.
  const std::size_t pages = e == EngineKind::LineByLine ? 1 : all.size();
  std::unique_ptr<Engine> engine = make_engine(e, key);
  std::size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (std::size_t i = 0; i < pages; ++i) found += engine->found(all[i]);
    benchmark::DoNotOptimize(found);
  }
  if (found != (hit ? pages : 0)) state.SkipWithError("wrong answer");
  state.counters["MiB"] = static_cast<double>(pages * kPageBytes) / kMiB;
}

// Google Benchmark's console lines, and the figures gathered for the one table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the medians stand for the runs.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      Figures& f = m_figures[run.run_name.function_name];
      f.error = f.error || run.error_occurred;
      const double ms = run.GetAdjustedRealTime();  // every benchmark here counts in ms
      if (run.counters.count("held_MiB")) {
        f.build_ms = ms;
        f.held = run.counters.at("held_MiB");
        f.peak = run.counters.at("peak_MiB");
      }
      if (run.counters.count("MiB")) f.ms_per_mib = ms / run.counters.at("MiB");
    }
  }

  void print_table() const {
    std::printf("\n| list | lines | matcher | build ms | held MiB | peak MiB | clean ms/MiB | hit ms/MiB "
                "| to Hyperscan (clean / hit) |\n|---|---|---|---|---|---|---|---|---|\n");
    for (ListKind kind : kKinds) {
      for (int n : kSizes) {
        for (EngineKind e : {EngineKind::Project, EngineKind::Hyperscan, EngineKind::LineByLine}) row(kind, n, e);
      }
    }
  }

 private:
  struct Figures {
    double build_ms = -1, held = -1, peak = -1, ms_per_mib = -1;
    bool error = false;
  };

  const Figures* find(const std::string& name) const {
    const auto it = m_figures.find(name);
    return it == m_figures.end() ? nullptr : &it->second;
  }
  static std::string cell(const Figures* f, double Figures::*field, const char* format) {
    if (f == nullptr || f->*field < 0) return "-";
    if (f->error) return "wrong";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, f->*field);
    return buffer;
  }
  static std::string ratio(const Figures* f, const Figures* base) {
    if (f == nullptr || base == nullptr || f->error || base->error || base->ms_per_mib <= 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", f->ms_per_mib / base->ms_per_mib);
    return buffer;
  }

  void row(ListKind kind, int n, EngineKind e) const {
    const std::string key = std::string(tav::bench::list_kind_name(kind)) + "/" + std::to_string(n) + "/";
    const Figures* b = find("build/" + key + engine_name(e));
    const Figures* clean = find("scan/" + key + "clean/" + engine_name(e));
    const Figures* hit = find("scan/" + key + "hit/" + engine_name(e));
    if (!b && !clean && !hit) return;
    const Figures* hs_clean = find("scan/" + key + "clean/hyperscan");
    const Figures* hs_hit = find("scan/" + key + "hit/hyperscan");
    std::printf("| %s | %d | %s | %s | %s | %s | %s | %s | %s / %s |\n", tav::bench::list_kind_name(kind), n,
                engine_name(e), cell(b, &Figures::build_ms, "%.1f").c_str(), cell(b, &Figures::held, "%.2f").c_str(),
                cell(b, &Figures::peak, "%.2f").c_str(), cell(clean, &Figures::ms_per_mib, "%.3f").c_str(),
                cell(hit, &Figures::ms_per_mib, "%.3f").c_str(), ratio(clean, hs_clean).c_str(),
                ratio(hit, hs_hit).c_str());
  }

  std::map<std::string, Figures> m_figures;
};

void register_benchmarks() {
  std::vector<EngineKind> built = {EngineKind::Project};
#ifdef TAVRIN_HAVE_HYPERSCAN
  built.push_back(EngineKind::Hyperscan);
#endif
  std::vector<EngineKind> scanned = built;
  scanned.push_back(EngineKind::LineByLine);
  for (ListKind kind : kKinds) {
    for (int n : kSizes) {
      const ListKey key{kind, n};
      const std::string prefix = std::string(tav::bench::list_kind_name(kind)) + "/" + std::to_string(n) + "/";
      for (EngineKind e : built) {
        benchmark::RegisterBenchmark(("build/" + prefix + engine_name(e)).c_str(), build, e, key)
            ->Unit(benchmark::kMillisecond);
      }
      for (bool hit : {false, true}) {
        for (EngineKind e : scanned) {
          auto* b = benchmark::RegisterBenchmark(
              ("scan/" + prefix + (hit ? "hit/" : "clean/") + engine_name(e)).c_str(), scan, e, key, hit);
          b->Unit(benchmark::kMillisecond);
          if (e == EngineKind::LineByLine) b->Iterations(1);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#ifdef TAVRIN_HAVE_HYPERSCAN
  // Hyperscan's own blocks are counted with everything else.
  hs_set_allocator(tav::bench::counted_malloc, tav::bench::counted_free);
#endif
  data();
  register_benchmarks();
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_table();
  benchmark::Shutdown();
  return 0;
}
