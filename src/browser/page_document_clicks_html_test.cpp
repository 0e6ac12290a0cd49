#include <gtest/gtest.h>

#include <memory>

#include "browser/page_document.h"
#include "browser/page_test_fixture.h"

namespace tav {
namespace {

// The page is at http://start.example/dir/page.html: its links and pictures read as the
// absolute addresses that the browser makes of them.
constexpr char kLinks[] =
    "<body><a id=l1 href='http://news.example/today'>Today&#39;s news</a>"
    "<a id=l2 name=sp href='/sport'>Sport</a><a id=l3>No address</a>"
    "<div id=d name=sp>not a link</div></body>";

constexpr char kInputs[] =
    "<body><input id=t type=text value=Go src=/go.png><input id=s TYPE=SUBMIT value='Go on'>"
    "<input id=c type=checkbox value=Go><input id=b type=button value=Back>"
    "<input id=i type=image src='pics/Go.png' value=pic><input id=r type=reset value=Clear></body>";

struct ClickCase {
  const char* key;
  int mode;
  bool exact;
  const char* clicked;  // the id of the one element clicked, "" for none
};

class PageClicksTest : public testing::PageFixture {
 protected:
  // Runs each case on a fresh page, so that each shows the one element it clicked.
  template <typename Click>
  void check(std::string_view markup, std::initializer_list<ClickCase> cases, Click click) {
    for (const ClickCase& c : cases) {
      PageDocument page = attached(markup);
      EXPECT_EQ(click(page, c), *c.clicked != '\0') << c.key << " mode " << c.mode << " exact " << c.exact;
      EXPECT_EQ(clicked(), c.clicked) << c.key << " mode " << c.mode << " exact " << c.exact;
    }
  }
};

TEST_F(PageClicksTest, ClickLinkFindsOneLinkByIdNamePositionTextOrAddress) {
  check(kLinks,
        {
            {"2", 2, false, "l2"},      {"3", 2, false, "l3"},      {"4", 2, false, ""},
            {"0", 2, false, ""},        {"x", 2, false, ""},        {"-1", 2, false, ""},
            {"NEWS", 3, false, "l1"},   {"NEWS", 3, true, ""},      {"news", 3, true, ""},
            {"Today's news", 3, true, "l1"}, {"o", 3, false, "l1"}, {"", 3, false, ""},
            // The address a link reads is absolute: the relative one that the page wrote
            // fits only as a part of it.
            {"SPORT", 4, false, "l2"},  {"/sport", 4, true, ""},    {"/sport", 4, false, "l2"},
            {"http://start.example/sport", 4, true, "l2"}, {"HTTP://START.EXAMPLE/SPORT", 4, true, ""},
            // A link without an address reads "" as its address.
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
            // A text box's src is not an image's, whatever it holds; an image's reads
            // absolute, against the page's folder.
            {"/go.png", 4, true, ""}, {"pics/Go.png", 4, true, ""},
            {"http://start.example/dir/pics/Go.png", 4, true, "i"}, {"c", 0, false, "c"},
            {"t", 0, false, "t"},     {"s", 5, false, ""},      {"s", -1, false, ""},
        },
        [](PageDocument& page, const ClickCase& c) { return page.click_input_button(c.key, c.mode, c.exact); });
}

TEST_F(PageClicksTest, AClickDoesWhatTheBrowserDoesWithTheElement) {
  PageDocument page = attached(
      "<body><a id=rel href='../news/today.html?x=1#top'>News</a><a id=js href='javascript:void(0)'>Menu</a>"
      "<form id=f action=/search><input id=box type=checkbox name=x><input id=go type=submit value=Go>"
      "</form></body>");
  // A link sends the window to the absolute address of its href; a script link goes
  // nowhere.
  EXPECT_TRUE(page.click_link("News", 3));
  EXPECT_TRUE(page.click_link("Menu", 3));
  EXPECT_EQ(dom->window().navigations(), (std::vector<std::string>{"http://start.example/news/today.html?x=1#top"}));
  EXPECT_EQ(page.read_property("location"), kAddress) << "the page stays until another one is loaded";
  // A check box is ticked by a click, and a submit button submits its form.
  EXPECT_TRUE(page.click_input_button("box", 0));
  EXPECT_EQ(rt::Object(dom->element_by_id("box")).get("checked").to_double(), -1.0);
  EXPECT_TRUE(page.click_input_button("Go", 3, true));
  EXPECT_EQ(element("f").submits(), 1);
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
  PageDocument page = attached("<body><p id=p>one <b>two</b>\n  three</p></body>");
  EXPECT_EQ(page.get_selection_text(1), "") << "no selection gives no range";
  page.paste_html_at_selection("<i>lost</i>");
  EXPECT_EQ(element("p").inner_html(), "one <b>two</b>\n  three");

  dom->select(dom->element_by_id("p"));
  // A browser's range text folds the white space of the markup as the page shows it.
  EXPECT_EQ(page.get_selection_text(1), "one <b>two</b>\n  three");
  EXPECT_EQ(page.get_selection_text(7), "one <b>two</b>\n  three");
  EXPECT_EQ(page.get_selection_text(0), "one two three");
  EXPECT_EQ(page.get_selection_text(-3), "one two three");
  EXPECT_EQ(page.get_selection_text(), "one two three");

  // An object attached to no page neither reads nor replaces this page's selection.
  PageDocument unattached(desktop);
  EXPECT_EQ(unattached.get_selection_text(), "");
  unattached.paste_html_at_selection("<i>elsewhere</i>");
  EXPECT_EQ(page.get_selection_text(1), "one <b>two</b>\n  three");

  page.paste_html_at_selection("<i>new</i><tr><td>cell");
  // The pasted HTML is parsed as the selected element's content: a table row cannot
  // stand in a paragraph, so only its text stays.
  EXPECT_EQ(element("p").inner_html(), "<i>new</i>cell");
  EXPECT_EQ(page.get_selection_text(), "") << "the range collapses after the paste";
}

TEST_F(PageClicksTest, ScriptDialogsAreSilencedWithFourJScriptFunctions) {
  PageDocument page = attached("<body></body>");
  page.suppress_script_dialogs();
  hl::html::Window& window = dom->window();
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

  // Unattached, the operation reaches no page: another page's dialogs still show.
  PageDocument other = attached("<body></body>");
  PageDocument(desktop).suppress_script_dialogs();
  rt::Object(dom).get("parentWindow").to_object().call("alert", {rt::Variant("still here")});
  EXPECT_EQ(dom->window().dialogs(), (std::vector<std::string>{"alert: still here"}));
  EXPECT_TRUE(dom->window().scripts().empty());
}

}  // namespace
}  // namespace tav
