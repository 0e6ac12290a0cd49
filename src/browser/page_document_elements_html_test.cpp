#include <gtest/gtest.h>

#include <memory>

#include "browser/page_document.h"
#include "browser/page_test_fixture.h"

namespace tav {
namespace {

constexpr char kForm[] =
    "<body><div id=box>Some <b>bold</b> text</div>"
    "<input id=user name=login value=ann><input name=login id=second value=bob>"
    "<input type=checkbox id=agree name=agree onclick='tick()'>"
    "<span id=login>not the input</span></body>";

using PageElementsTest = testing::PageFixture;

TEST_F(PageElementsTest, FindElementLooksUpANameInModeOneAndAnIdOtherwise) {
  const PageDocument page = attached(kForm);
  struct Case {
    const char* key;
    int mode;
    const char* expected_id;  // "" for nothing found
  };
  const Case cases[] = {
      {"user", 0, "user"},   {"user", 2, "user"},  {"user", 5, "user"}, {"user", -1, "user"},
      {"login", 1, "user"},  {"login", 0, "login"}, {"box", 0, "box"},  {"user", 1, ""},
      {"USER", 0, ""},       {"none", 0, ""},      {"none", 1, ""},
  };
  for (const Case& c : cases) {
    const rt::Object found = page.find_element(c.key, c.mode);
    EXPECT_EQ(found.get("id").to_text(), c.expected_id) << c.key << " mode " << c.mode;
    EXPECT_EQ(found.empty(), *c.expected_id == '\0') << c.key << " mode " << c.mode;
  }
}

TEST_F(PageElementsTest, ValuesAreReadAndWrittenThroughTheFoundElement) {
  PageDocument page = attached(kForm);
  EXPECT_EQ(page.get_element_value("user", 0), "ann");
  EXPECT_EQ(page.get_element_value("login", 1), "ann");
  const std::string before = dom->root()->outer_html();
  EXPECT_TRUE(page.set_element_value("second", 0, "carl"));
  EXPECT_EQ(page.get_element_value("second", 0), "carl");
  EXPECT_TRUE(page.set_element_value("login", 1, "多拉"));
  EXPECT_EQ(page.get_element_value("user", 0), "多拉");
  // What a user or script types is the control's value, not its markup.
  EXPECT_EQ(dom->root()->outer_html(), before);
  EXPECT_EQ(element("user").attribute("value"), "ann");

  EXPECT_FALSE(page.set_element_value("nobody", 0, "x"));
  EXPECT_FALSE(page.set_element_value("nobody", 1, "x"));
  EXPECT_EQ(page.get_element_value("nobody", 0), "");
  EXPECT_EQ(dom->root()->outer_html(), before);
}

TEST_F(PageElementsTest, ValuesFollowTheKindOfControl) {
  PageDocument page = attached(
      "<body><input id=text value='one'><textarea id=area>a <b>not bold</b></textarea>"
      "<input id=file type=file><input id=tick type=checkbox><input id=secret type=password>"
      "<select id=pick><option value=a>Alpha<option>Beta</select></body>");
  EXPECT_EQ(page.get_element_value("area", 0), "a <b>not bold</b>") << "a text area's content is text";
  EXPECT_EQ(page.get_element_value("tick", 0), "on") << "a check box without a value reads \"on\"";
  EXPECT_EQ(page.get_element_value("pick", 0), "a") << "the first option is shown when none is selected";
  // A browser never lets a script pick a file; it may clear the box.
  EXPECT_FALSE(page.set_element_value("file", 0, "C:\\secret.txt"));
  EXPECT_TRUE(page.set_element_value("file", 0, ""));
  // One-line boxes drop line breaks; a select takes the option of that value.
  EXPECT_TRUE(page.set_element_value("secret", 0, "pass\r\nword"));
  EXPECT_EQ(page.get_element_value("secret", 0), "password");
  EXPECT_TRUE(page.set_element_value("pick", 0, "Beta"));
  EXPECT_EQ(rt::Object(dom->element_by_id("pick")).get("selectedIndex").to_int(), 1);
  EXPECT_TRUE(page.set_element_value("pick", 0, "Gamma"));
  EXPECT_EQ(rt::Object(dom->element_by_id("pick")).get("selectedIndex").to_int(), -1);
  EXPECT_EQ(page.get_element_value("pick", 0), "");
}

TEST_F(PageElementsTest, AnUnattachedPageFindsNothingAndWritesNothing) {
  PageDocument page(desktop);
  EXPECT_TRUE(page.find_element("user", 0).empty());
  EXPECT_TRUE(page.find_element("login", 1).empty());
  EXPECT_TRUE(page.element_at_point(1, 1).empty());
  EXPECT_EQ(page.get_element_value("user", 0), "");
  EXPECT_FALSE(page.set_element_value("user", 0, "x"));
  EXPECT_EQ(page.get_named_group("login").count(), 0);
  EXPECT_EQ(page.get_named_group_twin("login").count(), 0);
  EXPECT_TRUE(page.get_select_box("1", 2).element().empty());
}

TEST_F(PageElementsTest, ElementAtPointIsThePagesAnswer) {
  const PageDocument page = attached(kForm);
  dom->body()->set_rect({0, 0, 800, 600});
  element("agree").set_rect({10, 20, 30, 40});
  EXPECT_EQ(page.element_at_point(15, 25).get("id").to_text(), "agree");
  EXPECT_EQ(page.element_at_point(100, 100).get("tagName").to_text(), "BODY");
  EXPECT_TRUE(page.element_at_point(900, 100).empty());
}

TEST_F(PageElementsTest, TextAccessorsReadAndWriteTheGivenElement) {
  const PageDocument page = attached(kForm);
  const rt::Object box = page.find_element("box", 0);
  EXPECT_EQ(PageDocument::get_inner_html(box), "Some <b>bold</b> text");
  EXPECT_EQ(PageDocument::get_inner_text(box), "Some bold text");
  EXPECT_EQ(PageDocument::get_outer_html(box), "<div id=\"box\">Some <b>bold</b> text</div>");
  EXPECT_EQ(PageDocument::get_outer_text(box), "Some bold text");

  // Written HTML is parsed as the element's content, as the browser parses it.
  EXPECT_TRUE(PageDocument::set_inner_html(box, "<p>new<p>two &lt;3"));
  EXPECT_EQ(element("box").inner_html(), "<p>new</p><p>two &lt;3</p>");
  EXPECT_TRUE(PageDocument::set_inner_text(box, "<plain> & text"));
  EXPECT_EQ(element("box").inner_html(), "&lt;plain&gt; &amp; text");
  EXPECT_EQ(element("box").inner_text(), "<plain> & text");
  // A write the page refuses answers false.
  EXPECT_FALSE(PageDocument::set_inner_html(page.find_element("user", 0), "x"));

  EXPECT_TRUE(PageDocument::set_outer_html(page.find_element("second", 0), "<em id=e>em</em>"));
  EXPECT_EQ(dom->element_by_id("second"), nullptr);
  EXPECT_EQ(element("e").inner_text(), "em");
  EXPECT_TRUE(PageDocument::set_outer_text(box, "gone"));
  EXPECT_EQ(dom->element_by_id("box"), nullptr);
  EXPECT_EQ(dom->body()->children().front()->kind(), hl::HtmlNode::Kind::text);
  // The root has no parent to take its place.
  EXPECT_FALSE(PageDocument::set_outer_html(rt::Object(dom->root()), "<p>x</p>"));

  const rt::Object none;
  EXPECT_EQ(PageDocument::get_inner_html(none), "");
  EXPECT_EQ(PageDocument::get_inner_text(none), "");
  EXPECT_EQ(PageDocument::get_outer_html(none), "");
  EXPECT_EQ(PageDocument::get_outer_text(none), "");
  EXPECT_FALSE(PageDocument::set_inner_html(none, "x"));
  EXPECT_FALSE(PageDocument::set_inner_text(none, "x"));
  EXPECT_FALSE(PageDocument::set_outer_html(none, "x"));
  EXPECT_FALSE(PageDocument::set_outer_text(none, "x"));
}

TEST_F(PageElementsTest, FireEventPassesTheElementsOwnPropertyOfThatName) {
  const PageDocument page = attached(kForm);
  EXPECT_TRUE(PageDocument::fire_event(page.find_element("agree", 0), "onclick"));
  EXPECT_TRUE(PageDocument::fire_event(page.find_element("box", 0), "onclick"));
  ASSERT_EQ(element("agree").fired().size(), 1u);
  EXPECT_EQ(element("agree").fired()[0].name, "onclick");
  EXPECT_EQ(element("agree").fired()[0].event.to_text(), "tick()");
  ASSERT_EQ(element("box").fired().size(), 1u);
  EXPECT_TRUE(element("box").fired()[0].event.is_empty());
  EXPECT_FALSE(PageDocument::fire_event(rt::Object(), "onclick"));

  PageDocument::focus_element(page.find_element("user", 0));
  EXPECT_EQ(element("user").focuses(), 1);
  // An empty element focuses nothing on the page.
  PageDocument::focus_element(rt::Object());
  for (const auto& e : dom->elements()) EXPECT_EQ(e->focuses(), e.get() == &element("user") ? 1 : 0);
}

TEST_F(PageElementsTest, ShowElementRetypesInputsAndStylesEverythingElse) {
  const PageDocument page = attached(kForm);
  EXPECT_TRUE(PageDocument::show_element(page.find_element("agree", 0), true));
  EXPECT_EQ(page.find_element("agree", 0).get("type").to_text(), "text");
  EXPECT_TRUE(PageDocument::show_element(page.find_element("user", 0), false));
  EXPECT_EQ(page.find_element("user", 0).get("type").to_text(), "hidden");
  EXPECT_EQ(element("user").style("display"), "");

  // The style object writes through to the element's style attribute, as the browser's does.
  const rt::Object box = page.find_element("box", 0);
  EXPECT_TRUE(PageDocument::show_element(box, false));
  EXPECT_EQ(element("box").style("display"), "none");
  EXPECT_EQ(PageDocument::get_outer_html(box), "<div id=\"box\" style=\"display: none;\">Some <b>bold</b> text</div>");
  EXPECT_TRUE(PageDocument::show_element(box, true));
  EXPECT_EQ(box.get("style").to_object().get("display").to_text(), "block");
  EXPECT_FALSE(element("box").has_attribute("type"));
  EXPECT_FALSE(PageDocument::show_element(rt::Object(), true));
}

TEST_F(PageElementsTest, NamedGroupsWrapTheElementsOfOneName) {
  const PageDocument page = attached(
      "<body><input type=radio name=size value=s><input type=radio name=size value=m checked>"
      "</body>");
  const NamedElementGroup group = page.get_named_group("size");
  EXPECT_EQ(group.count(), 2);
  EXPECT_EQ(group.value_of(1), "s");
  NamedElementGroupTwin twin = page.get_named_group_twin("size");
  EXPECT_TRUE(twin.is_ticked(2));
  twin.tick(1);
  EXPECT_TRUE(group.is_ticked(1));
  EXPECT_FALSE(group.is_ticked(2));
  EXPECT_EQ(page.get_named_group("other").count(), 0);
}

TEST_F(PageElementsTest, ARadioGroupIsTheButtonsOfOneNameInOneForm) {
  const PageDocument page = attached(
      "<body><form id=a><input type=radio name=size value=s checked><input type=radio name=size value=m>"
      "</form><form id=b><input type=radio name=size value=l checked></form>"
      "<input type=radio name=size value=xl checked><input type=checkbox name=size value=box checked></body>");
  NamedElementGroup sizes = page.get_named_group("size");
  ASSERT_EQ(sizes.count(), 5);
  const auto ticks = [&] {
    std::string shown;
    for (int n = 1; n <= sizes.count(); ++n) shown += sizes.is_ticked(n) ? '1' : '0';
    return shown;
  };
  EXPECT_EQ(ticks(), "10111");
  // Ticking m unticks s, its partner in form a, and nothing of the other form, of no
  // form, or a check box of the same name.
  sizes.tick(2);
  EXPECT_EQ(ticks(), "01111");
  sizes.untick(4);
  sizes.tick(1);
  EXPECT_EQ(ticks(), "10101");
}

TEST_F(PageElementsTest, SelectBoxesAreFoundByNameIdOrPosition) {
  const PageDocument page = attached(
      "<body><select name=colour id=S1><option>red</option></select>"
      "<form><select name=Size id=s2><option>1</option><option>2</option></select></form>"
      "<select name=colour id=s3></select></body>");
  struct Case {
    const char* key;
    int mode;
    const char* expected_id;  // "" for a box without an element
  };
  const Case cases[] = {
      {"colour", 0, "S1"}, {"COLOUR", 0, "S1"}, {"size", 0, "s2"}, {"s1", 1, "S1"},
      {"S2", 1, "s2"},     {"2", 2, "s2"},      {"3", 2, "s3"},    {"0", 2, ""},
      {"x", 2, ""},        {"4", 2, ""},        {"-1", 2, ""},     {"colour", 3, ""},
      {"colour", 1, ""},   {"nothing", 0, ""},  {"s9", 1, ""},
  };
  for (const Case& c : cases) {
    const SelectBox box = page.get_select_box(c.key, c.mode);
    EXPECT_EQ(box.element().get("id").to_text(), c.expected_id) << c.key << " mode " << c.mode;
    EXPECT_EQ(box.options().empty(), *c.expected_id == '\0') << c.key << " mode " << c.mode;
  }
  EXPECT_EQ(page.get_select_box("size", 0).get_option_text(2), "2");
}

}  // namespace
}  // namespace tav
