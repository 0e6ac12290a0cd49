#include <gtest/gtest.h>

#include <memory>

#include "browser/page_document.h"
#include "browser/page_test_fixture.h"

namespace tav {
namespace {

constexpr char kPage[] =
    "<html><head><title>Start</title></head><body>"
    "<iframe name=main id=f1 src=/a.html></iframe><iframe name=Side id=f2></iframe>"
    "<a id=home href='http://home.example/'>home</a>"
    "<form name=main id=F1></form><form name=Search id=f2b></form></body></html>";

struct LookUpCase {
  const char* key;
  int mode;
  const char* found;  // the host element's or form's id, "" for nothing
};

class PageFramesTest : public testing::PageFixture {
 protected:
  PageDocument attached(std::string_view markup = kPage) { return PageFixture::attached(markup, "http://start.example/"); }
};

TEST_F(PageFramesTest, FramesAreCountedAndFoundIgnoringCase) {
  const PageDocument page = attached();
  EXPECT_EQ(page.frame_count(), 2);
  const LookUpCase cases[] = {
      {"Main", 0, "f1"}, {"SIDE", 0, "f2"}, {"side", 0, "f2"}, {"f1", 0, ""},
      // A frame's window has no id, so only an empty key fits one in mode 1.
      {"f1", 1, ""},     {"", 1, "f1"},      {"2", 2, "f2"},    {"1", 2, "f1"},
      {"0", 2, ""},      {"x", 2, ""},       {"3", 2, ""},      {"main", 3, ""},
      {"main", -1, ""},
  };
  for (const LookUpCase& c : cases) {
    const rt::Object frame = page.get_frame(c.key, c.mode);
    EXPECT_EQ(frame.get("frameElement").to_object().get("id").to_text(), c.found) << c.key << " " << c.mode;
    EXPECT_EQ(frame.empty(), *c.found == '\0') << c.key << " " << c.mode;
    const rt::Object host = page.get_frame_element(c.key, c.mode);
    EXPECT_EQ(host.get("id").to_text(), c.found) << c.key << " " << c.mode;
  }
  // The frame's address reads absolute, against the page's.
  EXPECT_EQ(page.get_frame_element("main", 0).get("src").to_text(), "http://start.example/a.html");
}

TEST_F(PageFramesTest, FormsAreFoundExactlyAndSubmitted) {
  const LookUpCase cases[] = {
      {"main", 0, "F1"}, {"Main", 0, ""},   {"Search", 0, "f2b"}, {"search", 0, ""},
      {"F1", 1, "F1"},   {"f1", 1, ""},     {"2", 2, "f2b"},      {"1", 2, "F1"},
      {"0", 2, ""},      {"x", 2, ""},      {"3", 2, ""},         {"main", 3, ""},
  };
  for (const LookUpCase& c : cases) {
    PageDocument page = attached();
    EXPECT_EQ(page.get_form(c.key, c.mode).get("id").to_text(), c.found) << c.key << " " << c.mode;
    EXPECT_EQ(page.submit_form(c.key, c.mode), *c.found != '\0') << c.key << " " << c.mode;
    for (const char* id : {"F1", "f2b"}) {
      EXPECT_EQ(element(id).submits(), id == std::string_view(c.found) ? 1 : 0) << c.key << " " << c.mode << " " << id;
    }
  }
}

TEST_F(PageFramesTest, SubmitFormReportsAFormThatRefusesTheSubmission) {
  PageDocument page = attached();
  element("F1").refuse_submits_for_testing();
  // The form is found, but its submit call fails: that is not a submission.
  EXPECT_FALSE(page.get_form("main", 0).empty());
  EXPECT_FALSE(page.submit_form("main", 0));
  EXPECT_EQ(element("F1").submits(), 0);
  EXPECT_TRUE(page.submit_form("Search", 0));
  EXPECT_EQ(element("f2b").submits(), 1);
}

TEST_F(PageFramesTest, TheWindowNavigatesAndRunsScripts) {
  PageDocument page = attached();
  page.navigate("http://next.example/");
  page.navigate("next/page.html");
  // The window goes to the absolute address; the page stays until the new one is loaded.
  EXPECT_EQ(dom->window().navigations(),
            (std::vector<std::string>{"http://next.example/", "http://start.example/next/page.html"}));
  EXPECT_EQ(page.read_property("location"), "http://start.example/");

  page.exec_script("MsgBox 1");
  page.exec_script("alert(1)", "JScript");
  ASSERT_EQ(dom->window().scripts().size(), 2u);
  EXPECT_EQ(dom->window().scripts()[0].code, "MsgBox 1");
  EXPECT_EQ(dom->window().scripts()[0].language, "VBScript");
  EXPECT_EQ(dom->window().scripts()[1].language, "JScript");
}

TEST_F(PageFramesTest, PropertiesWithAnArgumentAndElementListsComeFromTheDocument) {
  const PageDocument page = attached();
  EXPECT_EQ(page.read_property_with_argument("getElementById", "home"), "http://home.example/");
  EXPECT_EQ(page.read_property_with_argument("title", "ignored"), "Start");
  EXPECT_EQ(page.read_property_with_argument("nothing", "x"), "");
  EXPECT_EQ(page.get_elements_by_tag("IFRAME").get("length").to_int(), 2);
  EXPECT_EQ(page.get_elements_by_tag("table").get("length").to_int(), 0);
}

TEST_F(PageFramesTest, AnUnattachedPageHasNoFramesFormsOrPopups) {
  // A page is shown beside the unattached object: nothing the object does reaches it.
  PageDocument shown = attached();
  const rt::Object popup = shown.show_popup(1, 2, 3, 4, "<b>shown</b>");
  PageDocument page(desktop);
  EXPECT_EQ(page.frame_count(), 0);
  EXPECT_TRUE(page.get_frame("1", 2).empty());
  EXPECT_TRUE(page.get_frame_element("1", 2).empty());
  EXPECT_TRUE(page.get_form("1", 2).empty());
  EXPECT_FALSE(page.submit_form("1", 2));
  EXPECT_EQ(page.read_property_with_argument("getElementById", "home"), "");
  EXPECT_TRUE(page.show_popup(1, 2, 3, 4, "<b>x</b>").empty());
  EXPECT_TRUE(page.get_elements_by_tag("a").empty());
  page.navigate("http://x.example/");
  page.exec_script("x");
  PageDocument::hide_popup(rt::Object());
  EXPECT_TRUE(dom->window().navigations().empty());
  EXPECT_TRUE(dom->window().scripts().empty());
  ASSERT_EQ(dom->window().popups().size(), 1u);
  EXPECT_TRUE(popup.get("isOpen").to_bool());
  EXPECT_EQ(element("F1").submits() + element("f2b").submits(), 0);
}

TEST_F(PageFramesTest, APopupIsStyledFilledAndShown) {
  PageDocument page = attached();
  const rt::Object popup = page.show_popup(10, 20, 300, 100, "<b>Hello</b>");
  ASSERT_EQ(dom->window().popups().size(), 1u);
  const hl::html::Popup& shown = *dom->window().popups()[0];
  EXPECT_EQ(popup.get(), &shown);
  const hl::HtmlNode& body = *shown.document()->body();
  EXPECT_EQ(body.style("backgroundColor"), "FFFFFF");
  EXPECT_EQ(body.style("border"), "solid C0C0C0 1px");
  EXPECT_EQ(body.inner_html(), "<b>Hello</b>");
  EXPECT_TRUE(shown.shown());
  EXPECT_EQ(shown.place(), (std::vector<int>{10, 20, 300, 100}));
  EXPECT_FALSE(shown.anchor().has_value());
  PageDocument::hide_popup(popup);
  EXPECT_FALSE(shown.shown());

  const rt::Object anchor(dom->element_by_id("home"));
  page.show_popup(-5, 0, 50, 60, "", 0x00FF8000, 3, 0x000000FF, anchor);
  const hl::html::Popup& second = *dom->window().popups()[1];
  EXPECT_EQ(second.document()->body()->style("backgroundColor"), "0080FF");
  EXPECT_EQ(second.document()->body()->style("border"), "solid FF0000 3px");
  EXPECT_EQ(second.place(), (std::vector<int>{-5, 0, 50, 60}));
  ASSERT_TRUE(second.anchor().has_value());
  EXPECT_EQ(*second.anchor(), anchor);
}

}  // namespace
}  // namespace tav
