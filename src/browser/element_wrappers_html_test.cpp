#include "browser/element_wrappers.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/html/html_document.h"

namespace tav {
namespace {

using hl::HtmlDocument;

rt::Object named(const std::shared_ptr<HtmlDocument>& dom, const char* name) {
  return rt::Object(dom).call("getElementsByName", {rt::Variant(name)}).to_object();
}

TEST(NamedElementGroupTest, CountsTicksAndReadsTheInputsOfOneName) {
  const auto dom = HtmlDocument::parse(
      "<form><input type=radio name=size value=s checked><input type=radio name=size value=m>"
      "<input type=radio name=size value=l><input type=checkbox name=extra checked></form>");
  NamedElementGroup sizes;
  sizes.attach(named(dom, "size"));
  EXPECT_EQ(sizes.count(), 3);
  EXPECT_EQ(sizes.value_of(1), "s");
  EXPECT_EQ(sizes.value_of(3), "l");
  EXPECT_TRUE(sizes.is_ticked(1));
  sizes.tick(2);
  EXPECT_TRUE(sizes.is_ticked(2));
  EXPECT_FALSE(sizes.is_ticked(1));

  NamedElementGroupTwin extra;
  extra.attach(named(dom, "extra"));
  EXPECT_TRUE(extra.is_ticked(1));
  extra.untick(1);
  EXPECT_FALSE(extra.is_ticked(1));
  // The box is unticked; its markup still says how the page was written.
  EXPECT_TRUE(dom->root()->descendants().back()->has_attribute("checked"));

  // Positions outside the group read nothing and change nothing.
  const std::string before = dom->root()->outer_html();
  for (const int n : {0, 4, -2147483647 - 1}) {
    EXPECT_FALSE(sizes.is_ticked(n)) << n;
    EXPECT_EQ(sizes.value_of(n), "") << n;
    sizes.tick(n);
  }
  EXPECT_EQ(dom->root()->outer_html(), before);
}

TEST(NamedElementGroupTest, OnlyTheAutomationTrueValueCountsAsTicked) {
  // Elements that are not inputs have no checkedness: their "checked" is the attribute's
  // text, as the control's expando properties give it.
  const auto dom = HtmlDocument::parse(
      "<span name=g checked=-1.00000005></span><span name=g checked=1></span>"
      "<span name=g checked=-0.9999></span><span name=g checked=yes></span><span name=g></span>"
      "<input name=g type=checkbox checked>");
  NamedElementGroup group;
  group.attach(named(dom, "g"));
  const bool expected[] = {true, false, false, false, false, true};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(group.is_ticked(n), expected[n - 1]) << n;
}

TEST(NamedElementGroupTest, AnUnattachedGroupIsEmpty) {
  const auto dom = HtmlDocument::parse("<input type=radio name=size checked>");
  NamedElementGroup group;
  EXPECT_EQ(group.count(), 0);
  EXPECT_FALSE(group.is_ticked(1));
  EXPECT_EQ(group.value_of(1), "");
  // A group that holds no collection ticks nothing on any page.
  group.untick(1);
  group.tick(1);
  EXPECT_FALSE(group.is_ticked(1));
  NamedElementGroup sizes;
  sizes.attach(named(dom, "size"));
  EXPECT_TRUE(sizes.is_ticked(1));
}

TEST(SelectBoxTest, ReadsAndSetsOptionsAndTheSelection) {
  // Options without end tags end at the next one, as the browser parses them.
  const auto dom = HtmlDocument::parse(
      "<select id=s><option value=a>Alpha<option value=b>Beta &amp; more\n </select>");
  SelectBox box;
  box.attach(rt::Object(dom->element_by_id("s")));
  EXPECT_EQ(box.option_count(), 2);
  EXPECT_EQ(box.get_option_text(1), "Alpha");
  EXPECT_EQ(box.get_option_text(2), "Beta & more");
  EXPECT_EQ(box.get_option_value(1), "a");
  EXPECT_EQ(box.get_selected_index(), 0) << "a list shows its first option when none is selected";
  EXPECT_TRUE(box.set_selected_index(2));
  EXPECT_EQ(box.get_selected_index(), 1);

  EXPECT_TRUE(box.set_option_text(1, "First"));
  EXPECT_TRUE(box.set_option_value(1, "one"));
  EXPECT_EQ(box.get_option_text(1), "First");
  EXPECT_EQ(box.get_option_value(1), "one");

  // An option outside the list fails its writes.
  EXPECT_FALSE(box.set_option_text(3, "x"));
  EXPECT_FALSE(box.set_option_value(0, "x"));
  EXPECT_EQ(box.get_option_text(3), "");
  // An index outside the options is taken, and selects none of them, as the browser does.
  EXPECT_TRUE(box.set_selected_index(3));
  EXPECT_EQ(box.get_selected_index(), -1);
  EXPECT_TRUE(box.set_selected_index(1));
  EXPECT_EQ(box.get_selected_index(), 0);
  EXPECT_TRUE(box.set_selected_index(0)) << "position 0 asks for no selection";
  EXPECT_EQ(box.get_selected_index(), -1);
  EXPECT_EQ(box.element().get("value").to_text(), "");
}

TEST(SelectBoxTest, AnEmptyElementLeavesTheBoxEmpty) {
  const auto dom = HtmlDocument::parse("<select id=s><option>x</option></select>");
  SelectBox box;
  box.attach(rt::Object(dom->element_by_id("s")));
  ASSERT_EQ(box.option_count(), 1);
  // Attaching again lets go of both references held before.
  box.attach(rt::Object());
  EXPECT_TRUE(box.element().empty());
  EXPECT_TRUE(box.options().empty());
  EXPECT_EQ(box.option_count(), 0);
  EXPECT_EQ(box.get_option_text(1), "");
  EXPECT_FALSE(box.set_option_value(1, "v"));
  EXPECT_FALSE(box.set_selected_index(1));
  EXPECT_EQ(box.get_selected_index(), 0);
  EXPECT_EQ(rt::Object(dom->element_by_id("s")).get("selectedIndex").to_int(), 0) << "the select is untouched";
}

TEST(ElementWrapperTest, CopiesHoldTheirOwnReferences) {
  const auto dom = HtmlDocument::parse("<select id=s><option>x</option><option>y</option></select>");
  const auto select = dom->element_by_id("s");
  auto original = std::make_unique<SelectBox>();
  original->attach(rt::Object(select));
  const SelectBox copy = *original;
  original.reset();
  EXPECT_EQ(copy.element().get(), select.get());
  EXPECT_EQ(copy.get_option_text(2), "y");
  EXPECT_EQ(copy.option_count(), 2);

  auto group = std::make_unique<NamedElementGroupTwin>();
  group->attach(named(dom, "nothing"));
  const NamedElementGroupTwin group_copy = *group;
  group.reset();
  EXPECT_FALSE(group_copy.collection().empty());
  EXPECT_EQ(group_copy.count(), 0);
}

}  // namespace
}  // namespace tav
