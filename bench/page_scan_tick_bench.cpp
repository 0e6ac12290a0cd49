// One tick of the page scan on the headless desktop: 20 browser windows, each with a
// clean portal page of 1 MiB, and a keyword box of 1,000 or 20,000 keywords followed by
// 100 blacklist addresses (as a keyword database and a parent's blacklist give it). The
// target is a tick under 40 ms.
//
// Beside the whole tick, its parts, so that the report can say where the time goes: the
// keyword question alone on the 20 pages, and the reads of each page's markup and
// address through the page document without the question.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/page_document.h"
#include "forms/forms.h"
#include "keyword_data.h"
#include "monitor/keyword_matcher.h"
#include "monitor/page_scan.h"
#include "platform/headless/html/html_browser.h"
#include "platform/headless/world.h"
#include "shell/app.h"

namespace {

using tav::bench::ListKind;

constexpr int kWindows = 20;
constexpr int kDistinctPages = 4;
constexpr std::size_t kPageBytes = 1 << 20;

std::string keyword_box_text(std::size_t keywords) {
  std::vector<std::string> lines = tav::bench::list_lines(ListKind::Keywords, keywords);
  const std::vector<std::string> addresses = tav::bench::list_lines(ListKind::Addresses, 100);
  lines.insert(lines.end(), addresses.begin(), addresses.end());
  return tav::bench::join_lines(lines);
}

// The desktop of one run: the guard's main window and the browsers. The pages are clean,
// so a tick leaves everything as it found it and may be repeated.
struct Desktop {
  hl::World world;
  tav::App app{world.services};
  std::string keywords;
  std::vector<rt::WindowHandle> browsers;

  explicit Desktop(std::size_t keyword_lines) : keywords(keyword_box_text(keyword_lines)) {
    world.gui.load_window(forms::main_window(), false);
    world.gui.set_text(forms::kMainWindow, forms::mw::kKeywordBox, keywords);
    const tav::KeywordMatcher matcher(keywords);
    std::vector<std::string> pages;
    for (int i = 0; i < kDistinctPages; ++i) {
      pages.push_back(tav::bench::portal_page(kPageBytes, 2000 + i));
      tav::bench::clean_page(pages.back(), [&](std::string_view t) { return matcher.first_match_end(t); });
    }
    for (int i = 0; i < kWindows; ++i) {
      browsers.push_back(hl::add_browser(world.desktop, pages[i % kDistinctPages], tav::bench::kPageAddress).frame);
    }
  }
};

Desktop& desktop(const benchmark::State& state) {
  static std::map<std::int64_t, std::unique_ptr<Desktop>> desktops;
  std::unique_ptr<Desktop>& d = desktops[state.range(0)];
  if (!d) d = std::make_unique<Desktop>(static_cast<std::size_t>(state.range(0)));
  return *d;
}

void BM_PageScanTick(benchmark::State& state) {
  Desktop& d = desktop(state);
  tav::scan_browser_pages(d.app);  // the first tick builds the matcher
  const std::string log_before = d.world.gui.text(forms::kMainWindow, forms::mw::kBlockLogBox);
  for (auto _ : state) tav::scan_browser_pages(d.app);
  if (d.world.gui.text(forms::kMainWindow, forms::mw::kBlockLogBox) != log_before) {
    state.SkipWithError("a clean page was blocked");
  }
  state.SetBytesProcessed(state.iterations() * kWindows * static_cast<std::int64_t>(kPageBytes));
}

// The reads of the tick without the keyword question.
void BM_PageReadsOnly(benchmark::State& state) {
  Desktop& d = desktop(state);
  std::size_t bytes = 0;
  for (auto _ : state) {
    tav::PageDocument page(d.world.desktop);
    for (const rt::WindowHandle w : d.browsers) {
      page.attach(std::nullopt, w);
      const std::string markup = page.read_property("outerHTML");
      const std::string location = page.read_property("location");
      const std::string address = page.read_property("location");
      bytes = markup.size() + location.size() + address.size();
      benchmark::DoNotOptimize(bytes);
    }
  }
}

// The keyword question of the tick on pages already read.
void BM_KeywordQuestionOnly(benchmark::State& state) {
  Desktop& d = desktop(state);
  tav::KeywordMatcherCache cache;
  std::vector<std::string> markups;
  tav::PageDocument page(d.world.desktop);
  for (const rt::WindowHandle w : d.browsers) {
    page.attach(std::nullopt, w);
    markups.push_back(page.read_property("outerHTML"));
  }
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const std::string& markup : markups) {
      found += cache.for_text(d.keywords).contains_any({markup, tav::bench::kPageAddress});
    }
    benchmark::DoNotOptimize(found);
  }
  if (found != 0) state.SkipWithError("a clean page holds a keyword");
}

BENCHMARK(BM_PageScanTick)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageReadsOnly)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeywordQuestionOnly)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
