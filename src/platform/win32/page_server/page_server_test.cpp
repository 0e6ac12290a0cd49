// The page scan against a page document in another process, reached as a browser's is:
// the registered message to the document window, ObjectFromLresult on the answer, then
// late-bound calls through COM's proxies. The stand-in browser is a program of its own,
// so these tests start processes and wait for their windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "browser/page_document.h"
#include "forms/forms.h"
#include "monitor/page_scan.h"
#include "platform/headless/world.h"
#include "platform/win32/com_apartment_win32.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/testing_win32.h"
#include "shell/app.h"

namespace w32 {
namespace {

// One stand-in browser showing a page, until the object goes.
class PageServer {
 public:
  PageServer(rt::Desktop& desktop, std::string_view name, std::string_view markup, std::string_view address)
      : m_title("页面 " + std::string(name) + " " + std::to_string(testing::process_id())),
        m_process(TAVRIN_PAGE_SERVER, "\"" + m_title + "\" \"" + std::string(markup) + "\" \"" +
                                          std::string(address) + "\"") {
    // The program needs a moment to start under a fresh process and show its frame.
    for (int waited = 0; m_process.started() && waited < 20000 && m_frame == 0; waited += 50) {
      m_frame = desktop.find_window(std::string_view("IEFrame"), std::string_view(m_title));
      if (m_frame == 0) testing::sleep_ms(50);
    }
  }
  rt::WindowHandle frame() const { return m_frame; }

 private:
  std::string m_title;
  testing::ChildProcess m_process;
  rt::WindowHandle m_frame = 0;
};

// The document request has the browser's 1,000 ms to be answered; a machine busy with
// the other tests may let the stand-in's first, cold answer miss it, so a few are tried.
bool attach_within_tries(tav::PageDocument& page, rt::WindowHandle frame) {
  for (int tries = 0; tries < 5; ++tries) {
    if (page.attach(std::nullopt, frame)) return true;
  }
  return false;
}

TEST(PageServerTest, ADocumentInAnotherProcessIsReadAndRewritten) {
  ComApartment com;
  DesktopWin32 desktop;
  const std::string markup = "<html><body>一个坏词 here</body></html>";
  const std::string address = "http://page.example/路径?a=1";
  PageServer server(desktop, "attach", markup, address);
  ASSERT_NE(server.frame(), 0u);

  tav::PageDocument page(desktop);
  ASSERT_TRUE(attach_within_tries(page, server.frame()));
  EXPECT_EQ(page.read_property("outerHTML"), markup);
  // The location is an object; its text is its default value.
  EXPECT_EQ(page.read_property("location"), address);
  EXPECT_EQ(page.read_property("missing"), "");

  const std::string blocked = "<html><body>已拦截：" + address + "</body></html>";
  page.write_page(blocked);
  EXPECT_EQ(page.read_property("outerHTML"), blocked);
  EXPECT_EQ(page.document().get("rewrites").to_int(), 1);

  // A frame without a document window gives nothing, and no wait.
  const rt::WindowHandle empty_frame = desktop.create_window_for_testing("IEFrame", "no page");
  EXPECT_FALSE(page.attach(std::nullopt, empty_frame));
  desktop.destroy_window_for_testing(empty_frame);
}

// The page operations beyond the scan, through IDispatch across processes: the links and
// forms of the stand-in's fixed page (page_server_document.h).
TEST(PageServerTest, ClicksValuesAndSubmissionsReachThePageInAnotherProcess) {
  ComApartment com;
  DesktopWin32 desktop;
  PageServer server(desktop, "elements", "<html><body>page</body></html>", "http://page.example/");
  ASSERT_NE(server.frame(), 0u);
  tav::PageDocument page(desktop);
  ASSERT_TRUE(attach_within_tries(page, server.frame()));
  const auto clicks = [&](const char* id) { return page.find_element(id, 0).get("clicks").to_int(); };

  EXPECT_TRUE(page.click_link("新闻", 3));
  EXPECT_TRUE(page.click_link("http://page.example/", 4, true));
  EXPECT_TRUE(page.click_link("3", 2));
  EXPECT_FALSE(page.click_link("4", 2));
  EXPECT_FALSE(page.click_link("不在页面上", 3));
  EXPECT_EQ(clicks("home"), 1);
  EXPECT_EQ(clicks("news"), 1);
  EXPECT_EQ(clicks("mail"), 1);
  EXPECT_EQ(page.get_elements_by_tag("A").get("length").to_int(), 3);
  EXPECT_EQ(page.document().get("links").to_object().get("length").to_int(), 2);

  EXPECT_TRUE(page.set_element_value("q", 0, "关键词"));
  EXPECT_EQ(page.get_element_value("q", 0), "关键词");
  EXPECT_TRUE(page.set_element_value("q", 1, "按名字"));
  EXPECT_EQ(page.get_element_value("q", 0), "按名字");
  EXPECT_FALSE(page.set_element_value("missing", 0, "x")) << "no element answers, so no write succeeds";
  EXPECT_FALSE(page.set_element_value("home", 0, "x")) << "the page refuses the write";

  EXPECT_TRUE(page.submit_form("search", 0));
  EXPECT_TRUE(page.submit_form("2", 2));
  ASSERT_TRUE(page.get_form("order", 1).put("refusesSubmit", true));
  EXPECT_FALSE(page.submit_form("order", 0)) << "the refused submission is reported";
  EXPECT_FALSE(page.submit_form("nothing", 0));
  EXPECT_EQ(page.get_form("search", 0).get("submits").to_int(), 1);
  EXPECT_EQ(page.get_form("order", 0).get("submits").to_int(), 1);
}

TEST(PageServerTest, TheScanBlocksTheMatchingBrowserPageOnly) {
  ComApartment com;
  hl::World world;
  DesktopWin32 desktop;
  rt::Services services{world.gui,      desktop,     *world.files, world.registry,
                        world.processes, world.shell, world.network, world.clock,
                        *world.crypto,  world.tray,  world.objects, *world.system_text,
                        world.libraries, world.services.settings};
  tav::App app(services);
  world.gui.load_window(forms::main_window(), false);
  // A keyword of this process alone, so that browsers that other tests show at the same
  // time never match.
  const std::string keyword = "坏词" + std::to_string(testing::process_id());
  world.gui.set_text(forms::kMainWindow, forms::mw::kKeywordBox, "\r\n" + keyword);
  world.gui.set_text(forms::kMainWindow, forms::mw::kBlockLogBox, "");
  const std::string bad_address = "http://bad.example/" + keyword;
  const std::string clean_markup = "<html><body>nothing to see</body></html>";
  PageServer bad(desktop, "bad", "<html><body>fine</body></html>", bad_address);
  PageServer clean(desktop, "clean", clean_markup, "http://clean.example/");
  ASSERT_NE(bad.frame(), 0u);
  ASSERT_NE(clean.frame(), 0u);

  // Both stand-ins have answered once before the tick, which tries each browser once.
  tav::PageDocument bad_page(desktop), clean_page(desktop);
  ASSERT_TRUE(attach_within_tries(bad_page, bad.frame()));
  ASSERT_TRUE(attach_within_tries(clean_page, clean.frame()));

  tav::scan_browser_pages(app);

  EXPECT_EQ(bad_page.read_property("outerHTML"), tav::block_page(services.settings, bad_address));
  EXPECT_EQ(clean_page.read_property("outerHTML"), clean_markup);
  EXPECT_EQ(clean_page.document().get("rewrites").to_int(), 0);
  const std::string log = world.gui.text(forms::kMainWindow, forms::mw::kBlockLogBox);
  EXPECT_NE(log.find(bad_address), std::string::npos);
  EXPECT_EQ(log.find("clean.example"), std::string::npos);
}

}  // namespace
}  // namespace w32
