// The headless page model on a large generated page shaped like a real one: a menu of
// links, articles of code page 936 text with links, entities and unclosed paragraphs,
// tables, list items without end tags, scripts and comments. Measured: parsing the page
// and answering a click_link that finds nothing (every link's text read once), the
// same click on a page already parsed, and the root's outerHTML that the page scan reads
// on every tick, first serialised and then kept.
//   Target: parse + failing click_link on the 1 MiB page under 100 ms. Gumbo's own
//   parsing is about three quarters of that time and grows with the page; smaller and
//   larger pages are measured beside it.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>

#include "browser/page_document.h"
#include "platform/headless/desktop_headless.h"
#include "platform/headless/html/html_document.h"

namespace {

class PageGenerator {
 public:
  explicit PageGenerator(unsigned seed) : m_rng(seed) {}

  std::string page(std::size_t bytes) {
    std::string out =
        "<!DOCTYPE html><html><head><meta charset=gb2312><title>\xD0\xC2\xCE\xC5</title>"
        "<script>var a=1;function f(x){return x<a?'</div>':'<p>'}</script></head><body>"
        "<ul id=nav>";
    for (int i = 0; i < 40; ++i) out += "<li><a href=/c/" + std::to_string(i) + "/>" + words(2) + "</a>";
    out += "</ul>";
    for (int n = 0; out.size() < bytes; ++n) article(out, n);
    out += "</body></html>";
    return out;
  }

 private:
  int below(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

  std::string words(int count) {
    std::string out;
    for (int w = 0; w < count; ++w) {
      for (int c = 0, n = 1 + below(4); c < n; ++c) {
        out += static_cast<char>(0xB0 + below(0xD7 - 0xB0));
        out += static_cast<char>(0xA1 + below(0xFE - 0xA1));
      }
      if (below(5) == 0) out += " &amp; ";
    }
    return out;
  }

  void article(std::string& out, int n) {
    const std::string id = std::to_string(n);
    out += "<div class=article id=a" + id + "><h2>" + words(3) + "</h2>";
    for (int p = 0, paragraphs = 2 + below(4); p < paragraphs; ++p) {
      out += "<p>" + words(20 + below(30)) + " <a href='../news/" + id + "/" + std::to_string(p) + ".html'>" +
             words(2) + "</a> " + words(10) + "&nbsp;&#x4E2D;";
    }
    if (below(3) == 0) {
      out += "<table><tr><td>" + words(2) + "<td>" + words(2) + "<tr><td>" + words(2) + "<td>" + words(2) + "</table>";
    }
    out += "<ul><li>" + words(3) + "<li>" + words(3) + "</ul><!-- " + id + " --></div>\n";
  }

  std::mt19937 m_rng;
};

const std::string& large_page(std::size_t bytes) {
  static std::map<std::size_t, std::string> pages;
  std::string& page = pages[bytes];
  if (page.empty()) page = PageGenerator(7).page(bytes);
  return page;
}

constexpr char kAddress[] = "http://www.news.example/today/index.html";
constexpr char kMissingText[] = "\xB2\xBB\xB4\xE6\xD4\xDA";  // no link holds it

void BM_ParseAndFailingClickLink(benchmark::State& state) {
  const std::string& markup = large_page(static_cast<std::size_t>(state.range(0)) << 10);
  hl::DesktopHeadless desktop;
  for (auto _ : state) {
    std::shared_ptr<hl::HtmlDocument> document = hl::HtmlDocument::parse(markup, kAddress);
    tav::PageDocument page(desktop);
    page.attach(rt::Object(document));
    benchmark::DoNotOptimize(page.click_link(kMissingText, 3));
    // Letting go of the page is not part of the answer.
    state.PauseTiming();
    page.attach(rt::Object());
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * markup.size()));
}
BENCHMARK(BM_ParseAndFailingClickLink)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_FailingClickLinkOnAParsedPage(benchmark::State& state) {
  const std::string& markup = large_page(1 << 20);
  hl::DesktopHeadless desktop;
  tav::PageDocument page(desktop);
  page.attach(rt::Object(hl::HtmlDocument::parse(markup, kAddress)));
  state.counters["links"] = page.get_elements_by_tag("a").get("length").to_int();
  for (auto _ : state) benchmark::DoNotOptimize(page.click_link(kMissingText, 3));
}
BENCHMARK(BM_FailingClickLinkOnAParsedPage)->Unit(benchmark::kMillisecond);

// What the page scan reads each tick: the root's outerHTML, kept since the tree last
// changed (copied into the answer), against serialising the tree on every read.
void BM_ReadRootOuterHtml(benchmark::State& state) {
  hl::DesktopHeadless desktop;
  tav::PageDocument page(desktop);
  page.attach(rt::Object(hl::HtmlDocument::parse(large_page(1 << 20), kAddress)));
  for (auto _ : state) benchmark::DoNotOptimize(page.read_property("outerHTML"));
}
BENCHMARK(BM_ReadRootOuterHtml)->Unit(benchmark::kMillisecond);

void BM_SerialiseRootOuterHtml(benchmark::State& state) {
  const auto document = hl::HtmlDocument::parse(large_page(1 << 20), kAddress);
  for (auto _ : state) benchmark::DoNotOptimize(document->root()->outer_html());
}
BENCHMARK(BM_SerialiseRootOuterHtml)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
