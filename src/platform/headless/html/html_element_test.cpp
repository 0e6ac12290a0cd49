#include <gtest/gtest.h>

#include <string>

#include "platform/headless/html/html_document.h"

namespace hl {
namespace {

using rt::Variant;

class HtmlElementTest : public ::testing::Test {
 protected:
  void load(std::string_view markup) { page = HtmlDocument::parse(markup, "http://start.example/dir/"); }
  rt::Object element(const char* id) { return rt::Object(page->element_by_id(id)); }

  std::shared_ptr<HtmlDocument> page;
};

TEST_F(HtmlElementTest, MembersReadAsTheBrowserAnswersThem) {
  load("<div id=d class=box data-x=7 onclick='go()'>a<b>b</b></div><input id=i TYPE=SUBMIT>"
       "<input id=t type=unknown><a id=a href=../up.html>up</a><a id=none>none</a><img id=img src=pic.png>"
       "<svg id=svg viewBox='0 0 1 1'><foreignObject id=fo></foreignObject></svg>");
  const rt::Object div = element("d");
  EXPECT_EQ(div.get("tagName").to_text(), "DIV");
  EXPECT_EQ(div.get("className").to_text(), "box");
  EXPECT_EQ(div.get("innerText").to_text(), "ab");
  EXPECT_EQ(div.get("outerHTML").to_text(),
            "<div id=\"d\" class=\"box\" data-x=\"7\" onclick=\"go()\">a<b>b</b></div>");
  // Every attribute is a property too, as the control's expando properties make it.
  EXPECT_EQ(div.get("DATA-X").to_text(), "7");
  EXPECT_EQ(div.get("onclick").to_text(), "go()");
  EXPECT_TRUE(div.get("nothing").is_empty());
  EXPECT_TRUE(div.call("getAttribute", {Variant("nothing")}).kind() == Variant::Kind::Null);
  // Types read as the browser's keywords; an unknown one is a text box.
  EXPECT_EQ(element("i").get("type").to_text(), "submit");
  EXPECT_EQ(element("t").get("type").to_text(), "text");
  // Addresses read absolute; a link without one reads "", and its text is its address.
  EXPECT_EQ(element("a").get("href").to_text(), "http://start.example/up.html");
  EXPECT_EQ(Variant(element("a")).to_text(), "http://start.example/up.html");
  EXPECT_EQ(element("none").get("href").to_text(), "");
  EXPECT_EQ(element("img").get("src").to_text(), "http://start.example/dir/pic.png");
  // Foreign elements keep their own spelling.
  EXPECT_EQ(element("fo").get("tagName").to_text(), "foreignObject");
  EXPECT_EQ(element("svg").call("getAttribute", {Variant("viewBox")}).to_text(), "0 0 1 1");
}

TEST_F(HtmlElementTest, MarkupWritesAreParsedInTheElementsPlace) {
  load("<table id=t><tr id=r><td>old</td></tr></table><select id=s></select><div id=d></div><br id=br>");
  // Content is parsed as the content of that element: rows in a table, options in a select.
  EXPECT_TRUE(element("s").put("innerHTML", Variant("<option>a<option selected>b")));
  EXPECT_EQ(element("s").get("length").to_int(), 2);
  EXPECT_EQ(element("s").get("value").to_text(), "b");
  EXPECT_TRUE(element("r").put("innerHTML", Variant("<td>x<td>y")));
  EXPECT_EQ(element("r").get("innerHTML").to_text(), "<td>x</td><td>y</td>");
  EXPECT_TRUE(element("d").put("outerHTML", Variant("<p id=p1>one</p><p id=p2>two</p>")));
  EXPECT_EQ(page->element_by_id("d"), nullptr);
  EXPECT_EQ(element("p2").get("innerText").to_text(), "two");
  EXPECT_FALSE(element("br").put("innerHTML", Variant("x"))) << "an element without content takes none";
  EXPECT_FALSE(element("br").put("tagName", Variant("hr")));
  // An element out of the page keeps working but has no place to be replaced in.
  const rt::Object gone = element("p1");
  EXPECT_TRUE(gone.put("outerText", Variant("plain")));
  EXPECT_FALSE(gone.put("outerHTML", Variant("<i>x</i>")));
  EXPECT_EQ(gone.get("innerText").to_text(), "one");
}

TEST_F(HtmlElementTest, InnerTextIsTheTextThePageShows) {
  load("<div id=d>  Lines\n of <b>text</b><br>after a break<p>para</p><ul><li>one<li>two</ul>"
       "<table><tr><td>a<td>b</table><script>hidden()</script><style>p{}</style>"
       "<pre>  keep\n  this</pre></div>");
  EXPECT_EQ(element("d").get("innerText").to_text(),
            "Lines of text\r\nafter a break\r\n\r\npara\r\n\r\none\r\ntwo\r\na\tb\r\n  keep\r\n  this");
  EXPECT_NE(element("d").get("textContent").to_text().find("hidden()"), std::string::npos)
      << "the text content keeps what the page does not show";
}

TEST_F(HtmlElementTest, ControlsKeepTheirStateApartFromTheirAttributes) {
  load("<form id=f><input id=text value=one><input id=box type=checkbox checked>"
       "<select id=multi multiple><option id=o1 selected>1<option id=o2>2<option id=o3 selected>3</select>"
       "<select id=one><option>x<option selected>y<option selected>z</select>"
       "<textarea id=area>first</textarea></form>");
  EXPECT_TRUE(element("text").put("value", Variant("two")));
  EXPECT_EQ(element("text").get("value").to_text(), "two");
  EXPECT_EQ(element("text").get("defaultValue").to_text(), "one");
  EXPECT_TRUE(element("box").put("checked", Variant(false)));
  EXPECT_EQ(element("box").get("checked").to_double(), 0.0);
  EXPECT_EQ(element("box").get("defaultChecked").to_double(), -1.0);
  EXPECT_TRUE(element("area").put("value", Variant("second")));
  EXPECT_EQ(element("area").get("innerText").to_text(), "first");
  EXPECT_EQ(element("area").get("value").to_text(), "second");
  EXPECT_NE(element("f").get("outerHTML").to_text().find("value=\"one\""), std::string::npos);
  EXPECT_EQ(element("text").get("form").to_object(), element("f"));

  // A list of several selects each selected option; one of one selects the last one.
  EXPECT_EQ(element("multi").get("selectedIndex").to_int(), 0);
  EXPECT_EQ(element("o3").get("selected").to_double(), -1.0);
  EXPECT_EQ(element("o2").get("selected").to_double(), 0.0);
  EXPECT_EQ(element("one").get("selectedIndex").to_int(), 2);
  EXPECT_EQ(element("one").get("value").to_text(), "z");
  rt::Object first = element("one").get("options").to_object().call("item", {Variant(0.0)}).to_object();
  EXPECT_TRUE(first.put("selected", Variant(true)));
  EXPECT_EQ(element("one").get("selectedIndex").to_int(), 0);
  EXPECT_EQ(first.get("index").to_int(), 0);
  EXPECT_EQ(element("one").get("type").to_text(), "select-one");
  EXPECT_EQ(element("multi").get("type").to_text(), "select-multiple");
}

TEST_F(HtmlElementTest, ClicksEventsFocusAndSubmitsAreWhatThePageSees) {
  load("<form id=f><input type=radio name=r id=r1 checked><input type=radio name=r id=r2>"
       "<button id=b>Send</button><button id=plain type=button>No</button></form>"
       "<a id=a href='#part'>here</a>");
  element("r2").call("click");
  EXPECT_EQ(element("r1").get("checked").to_double(), 0.0);
  EXPECT_EQ(element("r2").get("checked").to_double(), -1.0);
  element("plain").call("click");
  EXPECT_EQ(page->element_by_id("f")->submits(), 0);
  element("b").call("click");
  EXPECT_EQ(page->element_by_id("f")->submits(), 1) << "a button submits its form unless it says otherwise";
  element("a").call("click");
  EXPECT_EQ(page->window().navigations(), (std::vector<std::string>{"http://start.example/dir/#part"}));

  EXPECT_TRUE(element("a").call("fireEvent", {Variant("onclick"), Variant("event")}).to_bool());
  element("a").call("focus");
  const HtmlNode& a = *page->element_by_id("a");
  EXPECT_EQ(a.clicks(), 1);
  EXPECT_EQ(a.focuses(), 1);
  ASSERT_EQ(a.fired().size(), 1u);
  EXPECT_EQ(a.fired()[0].name, "onclick");
  EXPECT_EQ(a.fired()[0].event.to_text(), "event");

  // A checked call tells a refused submission, and a member the element lacks, from a
  // submission.
  EXPECT_TRUE(element("f").try_call("submit"));
  page->element_by_id("f")->refuse_submits_for_testing();
  EXPECT_FALSE(element("f").try_call("submit"));
  EXPECT_FALSE(element("a").try_call("submit"));
  EXPECT_EQ(page->element_by_id("f")->submits(), 2);
}

}  // namespace
}  // namespace hl
