/*
 * Checks the fake page from both of its sides: operations go in late-bound through rt::Object, as
 * page code would call them, and the effects are read back either the same way or through the
 * typed members of FakeDom and FakeElement. Each test parses its own small page, so no state
 * passes between tests. Within a test the order of steps matters, since later expectations build
 * on earlier writes, and objects fetched early are used again to show that they follow the page or
 * have left it.
 */
#include "platform/headless/fake_dom.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

using rt::Variant;

rt::Object object_of(const std::shared_ptr<FakeDom>& dom) { return rt::Object(dom); }

TEST(FakeDomTest, MarkupParsesAndSerialisesBack) {
  struct Case {
    const char* markup;
    const char* inner;  // the root's innerHTML
  };
  // The rows cover quoting of values, bare and upper-case attributes, escaped quotes, skipped
  // declarations and comments, a stray "<", wrongly nested end tags, self-closed tags, an
  // unfinished tag and text beyond ASCII.
  const Case cases[] = {
      {"<p id=a>x<b>y</b></p>", "<p id=\"a\">x<b>y</b></p>"},
      {"<input type=checkbox CHECKED><br>t", "<input type=\"checkbox\" checked><br>t"},
      {"<div title='a \"q\" > b'>z</div>", "<div title=\"a &quot;q&quot; > b\">z</div>"},
      {"<!DOCTYPE html><!-- gone --><p>a < b</p>", "<p>a < b</p>"},
      {"<p>open<b>bold</p>tail</i>", "<p>open<b>bold</b></p>tail"},
      {"<br/><span/>x", "<br><span></span>x"},
      {"unclosed <b", "unclosed <b"},
      {"<p>新闻</p>", "<p>新闻</p>"},
  };
  for (const Case& c : cases) {
    // None of these rows has an html element, so parse puts the nodes into one and the root's
    // content is the fragment itself.
    EXPECT_EQ(FakeDom::parse(c.markup)->root()->inner_html(), c.inner) << c.markup;
  }
  // A page with its own html element keeps it as the root.
  const auto dom = FakeDom::parse("<html lang=zh><body>b</body></html>");
  EXPECT_EQ(dom->root()->outer_html(), "<html lang=\"zh\"><body>b</body></html>");
  EXPECT_EQ(dom->body()->inner_text(), "b");
}

TEST(FakeDomTest, DocumentFindsElementsAndCollectionsStayLive) {
  const auto dom = FakeDom::parse(
      "<body><a id=home href='http://a/'>Home</a><input name=q value=1><input name=q value=2>"
      "<select id=s><option>x</option></select></body>");
  const rt::Object d = object_of(dom);
  EXPECT_EQ(d.call("getElementById", {Variant("home")}).to_object().get("innerText").to_text(), "Home");
  // An id has to match in its exact case, unlike the tag name "INPUT" further down.
  EXPECT_TRUE(d.call("getElementById", {Variant("HOME")}).is_empty());
  // A read with an argument calls the method, and an anchor's text is its address.
  EXPECT_EQ(d.get("getElementById", {Variant("home")}).to_text(), "http://a/");

  const rt::Object named = d.call("getElementsByName", {Variant("q")}).to_object();
  EXPECT_EQ(named.get("length").to_int(), 2);
  // The index arrives as a double here and as an integer in the next line; both count from 0.
  EXPECT_EQ(named.get("item", {Variant(1.0)}).to_object().get("value").to_text(), "2");
  EXPECT_EQ(named.call("item", {Variant(std::int32_t{0})}).to_object().get("value").to_text(), "1");
  EXPECT_EQ(named.call("item").to_object().get("value").to_text(), "1");
  // Two inputs have the indexes 0 and 1, so 2 lies just past the end. It and the negative index
  // give an empty value.
  EXPECT_TRUE(named.call("item", {Variant(2.0)}).is_empty());
  EXPECT_TRUE(named.call("item", {Variant(-1.0)}).is_empty());

  const rt::Object inputs = d.call("getElementsByTagName", {Variant("INPUT")}).to_object();
  EXPECT_EQ(inputs.get("length").to_int(), 2);
  // The input is added after the collection was fetched, so the count of 3 below can only come
  // from asking the page again.
  dom->body()->append(FakeElement::element("input"));
  EXPECT_EQ(inputs.get("length").to_int(), 3) << "a collection follows the page";
  EXPECT_EQ(d.get("all").to_object().get("length").to_int(), 8);  // html, body and six below

  const rt::Object all_of_body = d.get("body").to_object().get("all").to_object();
  // A collection can be narrowed by tag, and the result is a collection that also finds its items
  // by id.
  const rt::Object selects = all_of_body.call("tags", {Variant("select")}).to_object();
  EXPECT_EQ(selects.get("length").to_int(), 1);
  EXPECT_EQ(selects.call("item", {Variant("s")}).to_object().get("tagName").to_text(), "SELECT");
}

TEST(FakeDomTest, ElementMembersReadAndWrite) {
  const auto dom = FakeDom::parse(
      "<body><div id=d>a<b>b</b></div><input id=i TYPE=SUBMIT><input id=t>"
      "<input type=radio name=r id=r1 checked><input type=radio name=r id=r2>"
      "<input type=checkbox name=r id=c checked></body>");
  // Looks the element up anew at each call, so it sees the current page. An object kept from an
  // earlier call, such as div below, stays with its element even after that has left the page.
  const auto element = [&](const char* id) { return rt::Object(dom->element_by_id(id)); };
  const rt::Object div = element("d");
  EXPECT_EQ(div.get("tagName").to_text(), "DIV");
  EXPECT_EQ(div.get("innerText").to_text(), "ab");
  EXPECT_EQ(div.get("outerHTML").to_text(), "<div id=\"d\">a<b>b</b></div>");
  EXPECT_EQ(element("i").get("type").to_text(), "SUBMIT") << "the type reads as it is written";
  EXPECT_EQ(element("t").get("type").to_text(), "text");
  EXPECT_EQ(element("t").get("value").to_text(), "");
  // A member with neither a special meaning nor an attribute reads as empty, not as "".
  EXPECT_TRUE(div.get("onclick").is_empty());

  EXPECT_TRUE(div.put("innerHTML", Variant("<i>new</i>")));
  EXPECT_EQ(div.get("innerText").to_text(), "new");
  EXPECT_FALSE(element("t").put("innerHTML", Variant("x"))) << "an input takes no content";
  EXPECT_FALSE(div.put("style", Variant("x")));
  EXPECT_TRUE(div.get("style").to_object().put("display", Variant("none")));
  // The typed accessor sees what was written through the late-bound style object, as both use the
  // same one.
  EXPECT_EQ(dom->element_by_id("d")->style("display"), "none");

  // Ticking a radio button unticks the others of its group only.
  EXPECT_TRUE(element("r2").put("checked", Variant(std::int32_t{1})));
  // Booleans turn into numbers as in automation: true is -1 and false is 0.
  EXPECT_EQ(element("r1").get("checked").to_double(), 0.0);
  EXPECT_EQ(element("r2").get("checked").to_double(), -1.0);
  // The checkbox shares the name r with the radio buttons but has another type, so it keeps its
  // tick.
  EXPECT_EQ(element("c").get("checked").to_double(), -1.0);

  // outerHTML and outerText put new nodes where the element stood.
  EXPECT_TRUE(div.put("outerHTML", Variant("<p id=p>para</p>")));
  EXPECT_EQ(dom->element_by_id("d"), nullptr);
  EXPECT_EQ(dom->element_by_id("p")->inner_text(), "para");
  // The div has had no parent since its outerHTML was written, so there is no place to put new
  // nodes and the write is refused.
  EXPECT_FALSE(div.put("outerText", Variant("x"))) << "the element is no longer in the page";
  EXPECT_TRUE(rt::Object(dom->element_by_id("p")).put("outerText", Variant("plain")));
  // The div was the body's first child; the paragraph and then the text run took over that same
  // place.
  EXPECT_EQ(dom->body()->children().front()->inner_text(), "plain");

  const rt::Object button = element("i");
  button.call("click");
  button.call("fireEvent", {Variant("onclick"), Variant("handler")});
  button.call("focus");
  EXPECT_EQ(dom->element_by_id("i")->clicks(), 1);
  EXPECT_EQ(dom->element_by_id("i")->focuses(), 1);
  // Stops the test here if nothing was recorded, since the next line reads the first entry.
  ASSERT_EQ(dom->element_by_id("i")->fired().size(), 1u);
  EXPECT_EQ(dom->element_by_id("i")->fired()[0].event.to_text(), "handler");
}

TEST(FakeDomTest, SelectElementsKeepOneSelectedOption) {
  const auto dom = FakeDom::parse(
      "<select id=s><option value=a>Alpha</option><option>Beta</option></select>");
  const rt::Object select(dom->element_by_id("s"));
  const rt::Object options = select.get("options").to_object();
  EXPECT_EQ(options.get("length").to_int(), 2);
  // Neither option is marked in the markup, and the first one is not chosen by default.
  EXPECT_EQ(select.get("selectedIndex").to_int(), -1);
  // Beta has no value attribute, so its text stands in for it.
  EXPECT_EQ(options.call("item", {Variant(1.0)}).to_object().get("value").to_text(), "Beta");
  EXPECT_TRUE(select.put("selectedIndex", Variant(1.0)));
  EXPECT_EQ(select.get("selectedIndex").to_int(), 1);
  EXPECT_EQ(select.get("value").to_text(), "Beta");
  // With two options the highest index is 1. The next line tries -2, just below the -1 that means
  // no selection.
  EXPECT_FALSE(select.put("selectedIndex", Variant(std::int32_t{2})));
  EXPECT_FALSE(select.put("selectedIndex", Variant(std::int32_t{-2})));
  EXPECT_EQ(select.get("selectedIndex").to_int(), 1) << "a refused index changes nothing";
  const rt::Object first = options.call("item", {Variant(0.0)}).to_object();
  EXPECT_TRUE(first.put("text", Variant("First")));
  EXPECT_EQ(first.get("text").to_text(), "First");
  // Writing the text replaces only the option's content; its value attribute remains.
  EXPECT_EQ(first.get("value").to_text(), "a");
}

TEST(FakeDomTest, FramesFormsAndPoints) {
  // The iframe needs its end tag, or the frame and the form would become its content. The frame is
  // a void element and needs none.
  const auto dom = FakeDom::parse(
      "<body><iframe name=Main id=f1></iframe><frame name=side><form name=f id=g></form></body>");
  const rt::Object d = object_of(dom);
  const rt::Object frames = d.get("frames").to_object();
  EXPECT_EQ(frames.get("length").to_int(), 2);
  const rt::Object main = frames.call("item", {Variant(0.0)}).to_object();
  EXPECT_EQ(main.get("name").to_text(), "Main");
  // The hosting element does have the id f1, which is reached through frameElement in the next
  // line.
  EXPECT_TRUE(main.get("id").is_empty()) << "a frame's window has no id";
  EXPECT_EQ(main.get("frameElement").to_object().get("id").to_text(), "f1");

  const rt::Object form = d.get("forms").to_object().call("item", {Variant(0.0)}).to_object();
  form.call("submit");
  EXPECT_EQ(dom->element_by_id("g")->submits(), 1);

  dom->body()->set_rect({0, 0, 100, 100});
  // The form's rectangle lies inside the body's. The point (15, 15) is in both and the form wins
  // as the later element; (50, 5) is only in the body, and (500, 5) is in neither.
  dom->element_by_id("g")->set_rect({10, 10, 20, 20});
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return d.call("elementFromPoint", {Variant(x), Variant(y)}).to_object();
  };
  EXPECT_EQ(at(15, 15).get("id").to_text(), "g");
  EXPECT_EQ(at(50, 5).get("tagName").to_text(), "BODY");
  EXPECT_TRUE(at(500, 5).empty());
}

TEST(FakeDomTest, WindowRunsDialogsScriptsNavigationAndPopups) {
  const auto dom = FakeDom::parse("<body></body>", "http://a/");
  const rt::Object window = object_of(dom).get("parentWindow").to_object();
  window.call("alert", {Variant("hi")});
  // Only a JScript definition replaces the page function.
  window.call("execScript", {Variant("function alert(){return;}"), Variant("VBScript")});
  window.call("prompt", {Variant("name?")});
  // The extra spaces show that the definition is recognised by its form and not by an exact text.
  window.call("execScript", {Variant("function  alert ( ) { return; }"), Variant("JScript")});
  window.call("alert", {Variant("again")});
  window.call("ALERT", {Variant("and again")});
  // The two later alerts are missing, whatever the case of the name they were called by. The
  // prompt shows because the script before it was passed as VBScript and silenced nothing.
  EXPECT_EQ(dom->window().dialogs(), (std::vector<std::string>{"alert: hi", "prompt: name?"}));
  EXPECT_TRUE(dom->window().silenced("alert"));
  EXPECT_FALSE(dom->window().silenced("confirm"));

  window.call("navigate", {Variant("http://b/")});
  // Navigating changes the address that the page reports.
  EXPECT_EQ(dom->address(), "http://b/");

  const rt::Object popup = window.call("createPopup").to_object();
  ASSERT_EQ(dom->window().popups().size(), 1u);
  EXPECT_EQ(popup.get("document").to_object().get("body").to_object().get("tagName").to_text(), "BODY");
  // Four arguments give the place alone; the anchor is optional and stays unset, as checked below.
  popup.call("show", {Variant(std::int32_t{1}), Variant(std::int32_t{2}), Variant(std::int32_t{3}),
                      Variant(std::int32_t{4})});
  EXPECT_TRUE(popup.get("isOpen").to_bool());
  EXPECT_EQ(dom->window().popups()[0]->place(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(dom->window().popups()[0]->anchor().has_value());
  popup.call("hide");
  EXPECT_FALSE(dom->window().popups()[0]->shown());
}

TEST(FakeDomTest, SelectionGivesARangeOverTheSelectedContent) {
  const auto dom = FakeDom::parse("<body><p id=p>one <b>two</b></p></body>");
  const rt::Object selection = object_of(dom).get("selection").to_object();
  // Nothing has been selected yet, so there is no range to give.
  EXPECT_TRUE(selection.call("createRange").is_empty());
  dom->select(dom->element_by_id("p"));
  const rt::Object range = selection.call("createRange").to_object();
  EXPECT_EQ(range.get("text").to_text(), "one two");
  EXPECT_EQ(range.get("htmlText").to_text(), "one <b>two</b>");
  // The paste goes into the element that was selected, replacing its content but not the p itself.
  range.call("pasteHTML", {Variant("<i>new</i>")});
  EXPECT_EQ(dom->element_by_id("p")->inner_html(), "<i>new</i>");
  EXPECT_EQ(range.get("text").to_text(), "") << "the range collapses after the paste";
  // The paste also ends the selection, so a new range has to wait for another select call.
  EXPECT_TRUE(selection.call("createRange").is_empty());
}

}  // namespace
}  // namespace hl
