#include "monitor/page_scan.h"

#include <gtest/gtest.h>

#include <memory>

#include "browser/page_document.h"
#include "monitor/keyword_list.h"
#include "monitor/monitor_test_fixture.h"
#include "browser/test_page.h"

namespace tav {
namespace {

namespace mw = forms::mw;
using testing::TestPage;

class PageScanTest : public MonitorFixture {
 protected:
  PageScanTest() {
    world.gui.set(forms::kMainWindow, mw::kPageScanTimer, rt::Prop::TimerPeriod, std::int32_t{1000});
  }

  struct Browser {
    rt::WindowHandle frame;
    std::shared_ptr<TestPage> doc;
  };
  Browser browser(std::string_view markup, std::string_view address) {
    Browser b{0, testing::make_test_page(markup, address)};
    b.frame = world.desktop.add_browser_window(address, rt::Object(b.doc));
    return b;
  }
  // A window of any class holding a document window with a page.
  Browser holder(std::string_view window_class, std::string_view markup, std::string_view address) {
    Browser b{world.desktop.add_window(window_class, ""), testing::make_test_page(markup, address)};
    const rt::WindowHandle server = world.desktop.add_window("Internet Explorer_Server", "", b.frame);
    world.desktop.bind_document(server, rt::Object(b.doc));
    return b;
  }
  rt::WindowHandle server_of(rt::WindowHandle frame) {
    return PageDocument(world.desktop).find_ie_server_window(frame);
  }
  void tick() { world.clock.advance(1000); }

  std::string log_entry(std::string_view address) {
    format_block_time(app);
    return "屏蔽可疑地址： (" + app.monitor.block_timestamp_text + ")\r\n" + std::string(address) + "\r\n";
  }
  int scrolls() const {
    int n = 0;
    for (const auto& m : world.gui.control_messages()) {
      n += m.form == forms::kMainWindow && m.control == mw::kBlockLogBox &&
           m.message == rt::kEmLineScroll && m.wparam == 0 && m.lparam == 0xFFFF;
    }
    return n;
  }
};

TEST_F(PageScanTest, BlocksExactlyTheMatchingBrowserPagesInWindowOrder) {
  // An empty line opens the list, as when the keyword database is empty: it must match
  // nothing.
  set_text(mw::kKeywordBox, "\r\nbadword\r\nevil.example");
  const Browser by_markup = browser("<html><p>a badword here</p></html>", "http://fine.example/a");
  const Browser by_address = browser("<html><p>nothing</p></html>", "http://evil.example/x");
  const Browser clean = browser("<html><p>a BadWord, case differs</p></html>", "http://fine.example/b");
  const Browser lower_case = holder("ieframe", "<html>badword</html>", "http://lower.example/");
  const Browser not_ie = holder("Notepad", "<html>badword</html>", "http://notepad.example/");
  const Browser hung = browser("<html>badword</html>", "http://hung.example/");
  world.desktop.set_hung(server_of(hung.frame));
  world.gui.set(forms::kMainWindow, mw::kMonitorStateLabel, rt::Prop::TextColour, std::int32_t{255});

  tick();

  // The virtual clock moved by the tick alone: the hung window cost no wait.
  EXPECT_EQ(world.clock.milliseconds(), 1000u);
  const std::string page_a = block_page(world.services.settings, "http://fine.example/a");
  const std::string page_x = block_page(world.services.settings, "http://evil.example/x");
  EXPECT_EQ(by_markup.doc->source(), page_a);
  EXPECT_EQ(by_address.doc->source(), page_x);
  for (const Browser* b : {&clean, &lower_case, &not_ie, &hung}) EXPECT_EQ(b->doc->rewrites(), 0);

  std::string expected;
  for (const rt::WindowHandle w : world.desktop.top_level_windows()) {
    if (w == by_markup.frame) expected += log_entry("http://fine.example/a");
    if (w == by_address.frame) expected += log_entry("http://evil.example/x");
  }
  EXPECT_EQ(text(mw::kBlockLogBox), expected);
  EXPECT_EQ(scrolls(), 2);
  EXPECT_EQ(text(mw::kMonitorStateLabel), kMonitorOn);
  EXPECT_EQ(property(mw::kMonitorStateLabel, rt::Prop::TextColour).to_int(), 255);
}

TEST_F(PageScanTest, AnAddressKeywordBlocksAgainOnEveryTick) {
  set_text(mw::kKeywordBox, "badword\r\nevil.example");
  const Browser by_markup = browser("<html>badword</html>", "http://fine.example/a");
  const Browser by_address = browser("<html>nothing</html>", "http://evil.example/x");
  tick();
  const std::string first = log_entry("http://evil.example/x");
  tick();
  const std::string second = log_entry("http://evil.example/x");

  // The block page carries no keyword of its own, but the location stays in the haystack.
  EXPECT_EQ(by_markup.doc->rewrites(), 1);
  EXPECT_EQ(by_address.doc->rewrites(), 2);
  EXPECT_NE(first, second);
  const std::string log = text(mw::kBlockLogBox);
  EXPECT_NE(log.find(first), std::string::npos);
  EXPECT_EQ(log.substr(log.size() - second.size()), second);
  EXPECT_EQ(scrolls(), 3);
}

TEST_F(PageScanTest, TheBlockPageEscapesTheAddressAndTheLogKeepsItRaw) {
  set_text(mw::kKeywordBox, "badword");
  const std::string address = "http://x.example/?a=1&b=<2>\"q\"";
  const Browser b = browser("<html>badword</html>", address);
  tick();

  const std::string& page = b.doc->source();
  const std::string escaped = "http://x.example/?a=1&amp;b=&lt;2&gt;&quot;q&quot;";
  EXPECT_NE(page.find("<span id=\"placeholder\">" + escaped + "</span>"), std::string::npos);
  EXPECT_EQ(page.find(address), std::string::npos);
  EXPECT_EQ(text(mw::kBlockLogBox), log_entry(address));
#if TAVRIN_HEADLESS_HTML
  // The page that the browser shows holds the address as text, not as markup.
  ASSERT_TRUE(b.doc->element_by_id("placeholder"));
  EXPECT_EQ(b.doc->element_by_id("placeholder")->inner_text(), address);
  EXPECT_EQ(b.doc->get("title", {}).to_text(), "Tavrin监控中心拦截到可疑网站");
#endif
}

TEST_F(PageScanTest, KeywordsMaySpanTheJoinOfMarkupAndAddress) {
  set_text(mw::kKeywordBox, "</html>http://join");
  const Browser b = browser("<html>x</html>", "http://join.example/");
  tick();
  EXPECT_EQ(b.doc->rewrites(), 1);
}

#if TAVRIN_HEADLESS_HTML
// The markup the scan searches is the page's tree as the browser serialises it, not the
// text the page was sent as.
TEST_F(PageScanTest, ThePageIsSearchedAsTheBrowserSerialisesIt) {
  set_text(mw::kKeywordBox, "坏词\r\n<b>");
  const Browser by_reference = browser("<html><p>&#x574F;&#x8BCD;</p></html>", "http://a.example/");
  const Browser by_tag = browser("<html><P><B>bold</B></P></html>", "http://b.example/");
  const Browser as_text = browser("<html><p>&lt;b&gt; is text here</p></html>", "http://c.example/");
  tick();
  EXPECT_EQ(by_reference.doc->rewrites(), 1) << "character references are read as the characters";
  EXPECT_EQ(by_tag.doc->rewrites(), 1) << "tags are written in lower case";
  EXPECT_EQ(as_text.doc->rewrites(), 0) << "a \"<b>\" shown as text is written &lt;b&gt;";
}
#endif

TEST_F(PageScanTest, WithoutBrowsersOrKeywordsATickOnlyWritesTheLabel) {
  const Browser b = browser("<html>anything</html>", "http://a.example/");
  set_text(mw::kMonitorStateLabel, kMonitorOff);
  tick();
  EXPECT_EQ(text(mw::kMonitorStateLabel), kMonitorOn);
  EXPECT_EQ(b.doc->rewrites(), 0);
  EXPECT_EQ(text(mw::kBlockLogBox), "");
}

TEST_F(PageScanTest, TheAutomatonIsBuiltOncePerKeywordText) {
  set_text(mw::kKeywordBox, "badword");
  browser("<html>x</html>", "http://a.example/");
  browser("<html>y</html>", "http://b.example/");
  tick();
  tick();
  EXPECT_EQ(app.monitor.keyword_matchers.builds(), 1);
  set_text(mw::kKeywordBox, "y");
  tick();
  EXPECT_EQ(app.monitor.keyword_matchers.builds(), 2);
}

TEST_F(MonitorFixture, BlockTimeJoinsTheDateAndTimeParts) {
  const struct {
    rt::DateTime at;
    const char* text;
  } cases[] = {
      {{2010, 12, 22, 9, 5, 7}, "2010-12-22 9:5:7"},
      {{2011, 1, 2, 13, 45, 59}, "2011-1-2 13:45:59"},
      {{2009, 10, 31, 0, 0, 0}, "2009-10-31 0:0:0"},
      {{2012, 2, 29, 23, 9, 10}, "2012-2-29 23:9:10"},
  };
  for (const auto& c : cases) {
    world.clock.set_local_time(c.at);
    format_block_time(app);
    EXPECT_EQ(app.monitor.block_timestamp_text, c.text);
  }
}

TEST(BlockPageTest, UsesTheConfiguredHostAndFramesTheAddress) {
  rt::Settings settings;
  settings.maker_web_host = "maker.test";
  const std::string head = block_page_head(settings);
  const std::string tail = block_page_tail(settings);
  EXPECT_EQ(head.rfind(" <!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"", 0), 0u);
  EXPECT_TRUE(head.ends_with("<span id=\"placeholder\">"));
  EXPECT_TRUE(tail.starts_with("</span></h2>"));
  EXPECT_TRUE(tail.ends_with("</html>\r\n"));
  const std::string page = block_page(settings, "a&b");
  for (const char* address : {"http://maker.test/ysafe/alert.bmp", "http://maker.test/ysafe/url_bg.gif",
                              "http://maker.test/ysafe/line.bmp", "href=\"http://maker.test/\""}) {
    EXPECT_NE(page.find(address), std::string::npos) << address;
  }
  EXPECT_EQ(page.find(rt::Settings().maker_web_host), std::string::npos);
  EXPECT_EQ(page, head + "a&amp;b" + tail);
  EXPECT_EQ(escape_html("<a href=\"x\">&amp;</a>\xB0\xA1"),
            "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;\xB0\xA1");
}

}  // namespace
}  // namespace tav
