#include "app/sample_desktop.h"

#include <gtest/gtest.h>

#include "platform/headless/world.h"

namespace app {
namespace {

TEST(PageSource, TakesTheAddressFromTheFirstLineComment) {
  const struct {
    const char* text;
    const char* markup;
    const char* address;
  } cases[] = {
      {"<!-- address: http://a.example/x?q=1&r=2 -->\n<html>A</html>", "<html>A</html>",
       "http://a.example/x?q=1&r=2"},
      {"<!--address:http://b.example/-->\r\n<p>B</p>\n", "<p>B</p>\n", "http://b.example/"},
      {"<!-- address: http://c.example/ -->", "", "http://c.example/"},
      {"<html>no comment</html>", "<html>no comment</html>", "http://localhost/page.html"},
      {"<!-- a note -->\n<p>D</p>", "<!-- a note -->\n<p>D</p>", "http://localhost/page.html"},
      {"<!-- address: -->\n<p>E</p>", "<!-- address: -->\n<p>E</p>", "http://localhost/page.html"},
      {"<p>F</p>\n<!-- address: http://f.example/ -->", "<p>F</p>\n<!-- address: http://f.example/ -->",
       "http://localhost/page.html"},
  };
  for (const auto& c : cases) {
    const PageSource source = read_page_source(c.text, "page.html");
    EXPECT_EQ(source.markup, c.markup) << c.text;
    EXPECT_EQ(source.address, c.address) << c.text;
  }
}

TEST(SampleDesktop, PutsEachPageUpAndReportsTheRewrittenOnes) {
  hl::World w;
  // "页面" in UTF-8, as a page written on Linux holds it.
  w.put_file("desktop\\one.html", "<!-- address: http://one.example/ -->\n<p>\xE9\xA1\xB5\xE9\x9D\xA2</p>");
  w.put_file("desktop\\two.html", "<p>two</p>");
  w.put_file("desktop\\notes.txt", "not a page");
  const auto pages = put_sample_pages(*w.files, w.desktop, w.folder());
  ASSERT_EQ(pages.size(), 2u);
  std::vector<std::string> names;
  for (const auto& page : pages) {
    ASSERT_TRUE(page.document);
    names.push_back(page.file_name);
    if (page.file_name == "one.html") {
      EXPECT_EQ(page.document->address(), "http://one.example/");
      EXPECT_EQ(page.document->source(), "<p>页面</p>");  // code page 936 in the core
      EXPECT_EQ(page.document->body()->inner_text(), "页面");
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one.html", "two.html"}));
  EXPECT_NE(w.desktop.find_window(std::string_view("IEFrame"), std::nullopt), 0u);

  // Only a page that was rewritten is written out, with the markup it was written with.
  for (const auto& page : pages) {
    if (page.file_name != "two.html") continue;
    page.document->call("open", {});
    page.document->call("write", {rt::Variant("<b>blocked</b>")});
    page.document->call("Close", {});
  }
  const std::string report = write_run_report(*w.files, w.folder(), "line 1\r\nline 2\r\n", pages);
  EXPECT_EQ(w.read_file("rewritten\\two.html"), "<b>blocked</b>");
  EXPECT_FALSE(w.has_file("rewritten\\one.html"));
  EXPECT_EQ(report.find("Block log:\nline 1\nline 2\nRewritten pages:\n"), 0u) << report;
  EXPECT_NE(report.find("rewritten/two.html\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("one.html"), std::string::npos) << report;
}

TEST(SampleDesktop, ReportsAnEmptyRun) {
  hl::World w;
  const auto pages = put_sample_pages(*w.files, w.desktop, w.folder());
  EXPECT_TRUE(pages.empty());
  EXPECT_EQ(write_run_report(*w.files, w.folder(), "", pages),
            "Block log:\n(empty)\nRewritten pages:\n(none)\n");
}

}  // namespace
}  // namespace app
