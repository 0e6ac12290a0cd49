#include "browser/page_document.h"

#include <gtest/gtest.h>

#include <memory>

#include "browser/test_page.h"
#include "platform/headless/world.h"

namespace tav {
namespace {

using testing::TestPage;

class PageDocumentTest : public ::testing::Test {
 protected:
  // A browser window; its document window is kept in server.
  rt::WindowHandle browser(std::string_view markup, std::string_view address,
                           std::shared_ptr<TestPage>* doc = nullptr) {
    const std::shared_ptr<TestPage> page = testing::make_test_page(markup, address);
    if (doc != nullptr) *doc = page;
    const rt::WindowHandle frame = desktop().add_browser_window(address, rt::Object(page));
    server = PageDocument(desktop()).find_ie_server_window(frame);
    return frame;
  }
  hl::DesktopHeadless& desktop() { return world.desktop; }

  hl::World world;
  rt::WindowHandle server = 0;
};

TEST_F(PageDocumentTest, AttachTakesAGivenDocumentOrSearchesTheWindow) {
  std::shared_ptr<TestPage> doc;
  const rt::WindowHandle frame = browser("<html>page</html>", "http://a.example/", &doc);
  const rt::Object other(testing::make_test_page("<html>other</html>", "http://b.example/"));

  PageDocument page(desktop());
  EXPECT_FALSE(page.attach());
  EXPECT_TRUE(page.document().empty());

  // A given document wins over the window beside it, and an empty one answers false
  // without the window being looked at.
  EXPECT_TRUE(page.attach(other, frame));
  EXPECT_EQ(page.read_property("location"), "http://b.example/");
  EXPECT_FALSE(page.attach(rt::Object(), frame));
  EXPECT_TRUE(page.document().empty());
  EXPECT_TRUE(desktop().timed_messages().empty());

  EXPECT_TRUE(page.attach(std::nullopt, frame));
  EXPECT_NE(page.read_property("outerHTML").find("page"), std::string::npos);
  EXPECT_EQ(page.read_property("location"), "http://a.example/");
  ASSERT_EQ(desktop().timed_messages().size(), 1u);
  EXPECT_EQ(desktop().timed_messages()[0].first, server);
  EXPECT_EQ(desktop().timed_messages()[0].second, desktop().register_window_message("WM_HTML_GETOBJECT"));
}

TEST_F(PageDocumentTest, ADocumentWindowIsAskedDirectly) {
  browser("<html>page</html>", "http://a.example/");
  PageDocument page(desktop());
  EXPECT_TRUE(page.attach(std::nullopt, server));
  EXPECT_EQ(page.read_property("location"), "http://a.example/");
}

TEST_F(PageDocumentTest, AFailedAttachLeavesTheObjectUnattached) {
  const rt::WindowHandle good = browser("<html>page</html>", "http://a.example/");
  const rt::WindowHandle hung = browser("<html>hung</html>", "http://hung.example/");
  desktop().set_hung(server);
  const rt::WindowHandle silent = browser("<html>silent</html>", "http://silent.example/");
  desktop().set_silent(server);
  const rt::WindowHandle plain = desktop().add_window("Notepad", "notes");
  desktop().add_window("Edit", "", plain);

  for (const rt::WindowHandle failing : {hung, silent, plain, rt::WindowHandle{0}}) {
    PageDocument page(desktop());
    ASSERT_TRUE(page.attach(std::nullopt, good));
    EXPECT_FALSE(page.attach(std::nullopt, failing)) << failing;
    EXPECT_TRUE(page.document().empty());
    EXPECT_EQ(page.read_property("outerHTML"), "");
    EXPECT_EQ(page.read_property("location"), "");
  }
  // Neither failure costs virtual time either: the GUI thread never waits in a test.
  EXPECT_EQ(world.clock.milliseconds(), 0u);
}

TEST_F(PageDocumentTest, FindsTheFirstDocumentWindowDepthFirst) {
  // Handles with the top bit set must not end the walk.
  desktop().set_next_handle_for_testing(0x80000010u);
  const rt::WindowHandle top = desktop().add_window("IEFrame", "");
  const rt::WindowHandle first = desktop().add_window_last("TabWindowClass", "", top);
  const rt::WindowHandle wrong_case = desktop().add_window_last("internet explorer_server", "", first);
  const rt::WindowHandle inner = desktop().add_window_last("Shell DocObject View", "", first);
  const rt::WindowHandle grandchild = desktop().add_window_last("Internet Explorer_Server", "", inner);
  const rt::WindowHandle second = desktop().add_window_last("Internet Explorer_Server", "", top);
  ASSERT_GE(top, 0x80000000u);

  const PageDocument page(desktop());
  EXPECT_EQ(page.find_ie_server_window(top), grandchild);
  EXPECT_EQ(page.find_ie_server_window(inner), grandchild);
  EXPECT_EQ(page.find_ie_server_window(wrong_case), 0u);
  EXPECT_EQ(page.find_ie_server_window(second), 0u);  // the window itself is not searched
}

TEST_F(PageDocumentTest, ReadsRootPropertiesByTheirExactNames) {
  const rt::WindowHandle frame = browser("<html><b>bold</b> text</html>", "http://a.example/?q=1");
  PageDocument page(desktop());
  ASSERT_TRUE(page.attach(std::nullopt, frame));
  EXPECT_NE(page.read_property("outerHTML").find("<b>bold</b> text"), std::string::npos);
  // Spelled otherwise, the name is asked of the document itself, which has no such member.
  EXPECT_EQ(page.read_property("OuterHTML"), "");
  EXPECT_EQ(page.read_property("location"), "http://a.example/?q=1");
  EXPECT_EQ(page.read_property("no_such_member"), "");
}

TEST_F(PageDocumentTest, WritePageReplacesThePageInPlace) {
  std::shared_ptr<TestPage> doc;
  const rt::WindowHandle frame = browser("<html>old</html>", "http://a.example/", &doc);
  PageDocument page(desktop());
  page.write_page("<html>ignored</html>");  // unattached: nothing happens
  EXPECT_EQ(doc->rewrites(), 0);

  ASSERT_TRUE(page.attach(std::nullopt, frame));
  page.write_page("<html><body>new</body></html>");
  EXPECT_EQ(doc->rewrites(), 1);
  EXPECT_EQ(doc->source(), "<html><body>new</body></html>");
  EXPECT_NE(page.read_property("outerHTML").find("new"), std::string::npos);
  EXPECT_EQ(page.read_property("outerHTML").find("old"), std::string::npos);
  EXPECT_EQ(page.read_property("location"), "http://a.example/");
}

TEST_F(PageDocumentTest, CopiesHoldTheirOwnReference) {
  std::shared_ptr<TestPage> doc;
  const rt::WindowHandle frame = browser("<html>page</html>", "http://a.example/", &doc);
  const long held_elsewhere = doc.use_count();  // the test and the desktop
  auto original = std::make_unique<PageDocument>(desktop());
  ASSERT_TRUE(original->attach(std::nullopt, frame));
  const PageDocument copy = *original;
  EXPECT_EQ(copy.document(), original->document());
  EXPECT_EQ(doc.use_count(), held_elsewhere + 2);
  original.reset();
  EXPECT_EQ(doc.use_count(), held_elsewhere + 1);
  EXPECT_EQ(copy.read_property("location"), "http://a.example/");
}

TEST(PageDocumentSlotTest, TheScanOperationsKeepTheirSlots) {
  EXPECT_EQ(kPageDocumentSlotNames.size(), 44u);
  EXPECT_EQ(static_cast<int>(PageDocumentSlot::get_elements_by_tag), 44);
  EXPECT_EQ(static_cast<int>(PageDocumentSlot::write_page), 29);
  EXPECT_EQ(slot_name(PageDocumentSlot::read_property), "read_property");
  EXPECT_EQ(slot_name(PageDocumentSlot::write_page), "write_page");
}

TEST_F(PageDocumentTest, DocumentWindowsAreCollectedDepthFirstAndAppended) {
  desktop().set_next_handle_for_testing(0x80000010u);
  const rt::WindowHandle top = desktop().add_window("IEFrame", "");
  const rt::WindowHandle tab = desktop().add_window_last("TabWindowClass", "", top);
  const rt::WindowHandle outer = desktop().add_window_last("Internet Explorer_Server", "", tab);
  const rt::WindowHandle inner = desktop().add_window_last("Internet Explorer_Server", "", outer);
  desktop().add_window_last("internet explorer_server", "", tab);
  const rt::WindowHandle second = desktop().add_window_last("Internet Explorer_Server", "", top);
  const rt::WindowHandle lone = desktop().add_window("Notepad", "");

  const PageDocument page(desktop());
  std::vector<rt::WindowHandle> handles;
  EXPECT_TRUE(page.collect_ie_server_windows(top, handles));
  EXPECT_EQ(handles, (std::vector<rt::WindowHandle>{outer, inner, second}));
  EXPECT_TRUE(page.collect_ie_server_windows(tab, handles));
  EXPECT_EQ(handles, (std::vector<rt::WindowHandle>{outer, inner, second, outer, inner}));

  // A window without children adds nothing; the answer is whether the array held any.
  EXPECT_TRUE(page.collect_ie_server_windows(lone, handles));
  EXPECT_EQ(handles.size(), 5u);
  std::vector<rt::WindowHandle> none;
  EXPECT_FALSE(page.collect_ie_server_windows(lone, none));
  EXPECT_FALSE(page.collect_ie_server_windows(inner, none));
  EXPECT_TRUE(none.empty());
}

TEST_F(PageDocumentTest, ShellOpenHandsTheTargetToTheShell) {
  PageDocument page(desktop(), world.shell);
  page.shell_open("http://www.example.com/a?b=1&c=2");
  page.shell_open("C:\\Program Files\\报告.txt");
  EXPECT_EQ(world.shell.opened(),
            (std::vector<std::string>{"http://www.example.com/a?b=1&c=2", "C:\\Program Files\\报告.txt"}));
  PageDocument(desktop()).shell_open("http://ignored.example/");
  EXPECT_EQ(world.shell.opened().size(), 2u);
}

TEST(PageColourTest, ColourToHexWritesTheLowThreeBytesLowestFirst) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "000000"},
      {0x00FF8000, "0080FF"},
      {0x000A0B0C, "0C0B0A"},
      {0x00FFFFFF, "FFFFFF"},
      {static_cast<std::int32_t>(0xFF123456u), "563412"},
      {-1, "FFFFFF"},
  };
  for (const auto& [colour, hex] : cases) EXPECT_EQ(PageDocument::colour_to_hex(colour), hex) << colour;
}

}  // namespace
}  // namespace tav
