#include <gtest/gtest.h>

#include <memory>

#include "browser/page_document.h"
#include "platform/headless/desktop_headless.h"
#include "platform/headless/fake_dom.h"
#include "platform/headless/services_headless.h"

namespace tav {
namespace {

using hl::FakeDom;

constexpr char kLinks[] =
    "<body><a id=l1 href='http://news.example/today'>Today's news</a>"
    "<a id=l2 name=sp href='/sport'>Sport</a><a id=l3>No address</a>"
    "<div id=d name=sp>not a link</div></body>";

constexpr char kInputs[] =
    "<body><input id=t type=text value=Go src=/go.png><input id=s TYPE=SUBMIT value='Go on'>"
    "<input id=c type=checkbox value=Go><input id=b type=button value=Back>"
    "<input id=i type=image src='/pics/Go.png' value=pic><input id=r type=reset value=Clear></body>";

struct ClickCase {
  const char* key;
  int mode;
  bool exact;
  const char* clicked;  // the id of the one element clicked, "" for none
};

class PageClicksTest : public ::testing::Test {
 protected:
  PageDocument attached(std::string_view markup) {
    dom = FakeDom::parse(markup);
    PageDocument page(desktop, shell);
    EXPECT_TRUE(page.attach(rt::Object(dom)));
    return page;
  }
  // The ids of the elements clicked so far, each as often as it was clicked.
  std::string clicked() const {
    std::string ids;
    for (const auto& e : dom->elements()) {
      for (int i = 0; i < e->clicks(); ++i) ids += e->attribute("id");
    }
    return ids;
  }
  // Runs each case on a fresh page, so that each shows the one element it clicked.
  template <typename Click>
  void check(std::string_view markup, std::initializer_list<ClickCase> cases, Click click) {
    for (const ClickCase& c : cases) {
      PageDocument page = attached(markup);
      EXPECT_EQ(click(page, c), *c.clicked != '\0') << c.key << " mode " << c.mode << " exact " << c.exact;
      EXPECT_EQ(clicked(), c.clicked) << c.key << " mode " << c.mode << " exact " << c.exact;
    }
  }

  hl::DesktopHeadless desktop;
  hl::ShellHeadless shell;
  std::shared_ptr<FakeDom> dom;
};

TEST_F(PageClicksTest, ClickLinkFindsOneLinkByIdNamePositionTextOrAddress) {
  check(kLinks,
        {
            {"2", 2, false, "l2"},      {"3", 2, false, "l3"},      {"4", 2, false, ""},
            {"0", 2, false, ""},        {"x", 2, false, ""},        {"-1", 2, false, ""},
            {"NEWS", 3, false, "l1"},   {"NEWS", 3, true, ""},      {"news", 3, true, ""},
            {"Today's news", 3, true, "l1"}, {"o", 3, false, "l1"}, {"", 3, false, ""},
            {"SPORT", 4, false, "l2"},  {"/sport", 4, true, "l2"},  {"/SPORT", 4, true, ""},
            {"", 4, true, "l3"},        {"d", 0, false, "d"},       {"sp", 1, false, "l2"},
            {"nothing", 0, false, ""},  {"nothing", 1, false, ""},  {"l1", 5, false, ""},
            {"l1", -1, false, ""},
        },
        [](PageDocument& page, const ClickCase& c) { return page.click_link(c.key, c.mode, c.exact); });
}

TEST_F(PageClicksTest, ClickInputButtonCountsAndMatchesButtonLikeInputsOnly) {
  check(kInputs,
        {
            {"1", 2, false, "s"},     {"2", 2, false, "b"},     {"3", 2, false, "i"},
            {"4", 2, false, "r"},     {"5", 2, false, ""},      {"0", 2, false, ""},
            {"go", 3, false, "s"},    {"Go", 3, true, ""},      {"Back", 3, true, "b"},
            {"clear", 3, false, "r"}, {"PIC", 3, false, "i"},   {"GO.PNG", 4, false, "i"},
            {"/go.png", 4, true, ""}, {"/pics/Go.png", 4, true, "i"}, {"c", 0, false, "c"},
            {"t", 0, false, "t"},     {"s", 5, false, ""},      {"s", -1, false, ""},
        },
        [](PageDocument& page, const ClickCase& c) { return page.click_input_button(c.key, c.mode, c.exact); });
}

TEST_F(PageClicksTest, NothingIsClickedOnAPageWithoutSuchElementsOrWithoutAPage) {
  PageDocument page = attached("<body><p>text only</p></body>");
  EXPECT_FALSE(page.click_link("1", 2));
  EXPECT_FALSE(page.click_link("text", 3));
  EXPECT_FALSE(page.click_input_button("1", 2));
  PageDocument unattached(desktop);
  for (int mode = 0; mode <= 4; ++mode) {
    EXPECT_FALSE(unattached.click_link("1", mode)) << mode;
    EXPECT_FALSE(unattached.click_input_button("1", mode)) << mode;
  }
}

TEST_F(PageClicksTest, TheSelectionReadsAsTextOrHtmlAndIsReplacedByPastedHtml) {
  PageDocument page = attached("<body><p id=p>one <b>two</b></p></body>");
  EXPECT_EQ(page.get_selection_text(1), "") << "no selection gives no range";
  page.paste_html_at_selection("<i>lost</i>");
  EXPECT_EQ(dom->element_by_id("p")->inner_html(), "one <b>two</b>");

  dom->select(dom->element_by_id("p"));
  EXPECT_EQ(page.get_selection_text(1), "one <b>two</b>");
  EXPECT_EQ(page.get_selection_text(7), "one <b>two</b>");
  EXPECT_EQ(page.get_selection_text(0), "one two");
  EXPECT_EQ(page.get_selection_text(-3), "one two");
  EXPECT_EQ(page.get_selection_text(), "one two");
  page.paste_html_at_selection("<i>new</i>");
  EXPECT_EQ(dom->element_by_id("p")->inner_html(), "<i>new</i>");

  PageDocument unattached(desktop);
  EXPECT_EQ(unattached.get_selection_text(), "");
  unattached.paste_html_at_selection("x");
}

TEST_F(PageClicksTest, ScriptDialogsAreSilencedWithFourJScriptFunctions) {
  PageDocument page = attached("<body></body>");
  page.suppress_script_dialogs();
  hl::FakeWindow& window = dom->window();
  ASSERT_EQ(window.scripts().size(), 4u);
  const char* expected[] = {"function alert(){return;}", "function confirm(){return;}",
                            "function prompt(){return;}", "function showModalDialog(){return;}"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(window.scripts()[i].code, expected[i]);
    EXPECT_EQ(window.scripts()[i].language, "JScript");
  }
  const rt::Object w = rt::Object(dom).get("parentWindow").to_object();
  for (const char* dialog : {"alert", "confirm", "prompt", "showModalDialog"}) {
    w.call(dialog, {rt::Variant("?")});
  }
  EXPECT_TRUE(window.dialogs().empty());

  PageDocument(desktop).suppress_script_dialogs();  // unattached: nothing to do
}

TEST_F(PageClicksTest, DocumentWindowsAreCollectedDepthFirstAndAppended) {
  desktop.set_next_handle_for_testing(0x80000010u);
  const rt::WindowHandle top = desktop.add_window("IEFrame", "");
  const rt::WindowHandle tab = desktop.add_window_last("TabWindowClass", "", top);
  const rt::WindowHandle outer = desktop.add_window_last("Internet Explorer_Server", "", tab);
  const rt::WindowHandle inner = desktop.add_window_last("Internet Explorer_Server", "", outer);
  desktop.add_window_last("internet explorer_server", "", tab);
  const rt::WindowHandle second = desktop.add_window_last("Internet Explorer_Server", "", top);
  const rt::WindowHandle lone = desktop.add_window("Notepad", "");

  const PageDocument page(desktop);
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

TEST_F(PageClicksTest, ShellOpenHandsTheTargetToTheShell) {
  PageDocument page(desktop, shell);
  page.shell_open("http://www.example.com/a?b=1&c=2");
  page.shell_open("C:\\Program Files\\报告.txt");
  EXPECT_EQ(shell.opened(),
            (std::vector<std::string>{"http://www.example.com/a?b=1&c=2", "C:\\Program Files\\报告.txt"}));
  PageDocument(desktop).shell_open("http://ignored.example/");
  EXPECT_EQ(shell.opened().size(), 2u);
}

}  // namespace
}  // namespace tav
