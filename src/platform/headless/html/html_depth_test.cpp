// Pages that broke the hand-written parser this model replaces: deep nesting, and many
// stray "<" (the fuzzing inputs of the page model), and tens of thousands of unclosed
// elements. Each is parsed, read, written and freed on the stack of one call.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/html/html_document.h"
#include "runtime/text.h"

namespace hl {
namespace {

std::string repeated(std::string_view piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(HtmlDepthTest, DeepNestingIsParsedWalkedAndFreedWithoutRecursion) {
  constexpr int kDepth = 100000;
  auto page = HtmlDocument::parse(repeated("<span>", kDepth) + "deep");
  const rt::Object root = rt::Object(page).get("documentElement").to_object();
  EXPECT_EQ(rt::Object(page).get("all").to_object().get("length").to_int(), kDepth + 3);
  EXPECT_EQ(root.get("innerText").to_text(), "deep");
  const std::string markup = root.get("outerHTML").to_text();
  EXPECT_TRUE(markup.ends_with(repeated("</span>", kDepth) + "</body></html>"));
  // The deepest element is written, and the tree's copy of the markup follows.
  HtmlNode* deepest = page->all_elements().back();
  EXPECT_TRUE(rt::Object(deepest->shared_from_this()).put("innerHTML", rt::Variant("<b>end</b>")));
  EXPECT_NE(root.get("outerHTML").to_text().find("<span><b>end</b></span>"), std::string::npos);
  page.reset();  // the whole tree goes here
}

TEST(HtmlDepthTest, ATreeBuiltByHandIsFreedWithoutRecursionToo) {
  HtmlNode::Ptr top = HtmlNode::element("div");
  HtmlNode::Ptr at = top;
  for (int i = 0; i < 500000; ++i) {
    HtmlNode::Ptr child = HtmlNode::element("div");
    at->append(child);
    at = child;
  }
  EXPECT_EQ(top->descendants().size(), 500000u);
  // An element someone still holds keeps its subtree when the rest goes.
  const HtmlNode::Ptr kept = top->descendants()[250000];
  top.reset();
  at.reset();
  EXPECT_EQ(kept->parent(), nullptr);
  EXPECT_EQ(kept->descendants().size(), 249999u);
}

TEST(HtmlDepthTest, UnclosedParagraphsAndItemsBecomeSiblings) {
  // Each <p> ends the one before it, as in every browser; so do <li> and <option>.
  const auto paragraphs = HtmlDocument::parse(repeated("<p>x", 120000));
  EXPECT_EQ(paragraphs->body()->children().size(), 120000u);
  EXPECT_EQ(paragraphs->body()->children().back()->outer_html(), "<p>x</p>");
  const auto items = HtmlDocument::parse("<ul>" + repeated("<li>x", 25000));
  EXPECT_EQ(items->body()->children().front()->children().size(), 25000u);
  const rt::Object list = rt::Object(items).call("getElementsByTagName", {rt::Variant("li")}).to_object();
  EXPECT_EQ(list.get("length").to_int(), 25000);
  EXPECT_EQ(list.call("item", {rt::Variant(24999.0)}).to_object().get("innerText").to_text(), "x");
}

TEST(HtmlDepthTest, ManyStrayBracketsStayText) {
  const std::string text = repeated("a < b <3 < ", 20000);
  const auto page = HtmlDocument::parse("<p id=p>" + text + "</p>");
  const HtmlNode::Ptr p = page->element_by_id("p");
  ASSERT_TRUE(p);
  ASSERT_EQ(p->children().size(), 1u) << "one run of text";
  EXPECT_EQ(p->inner_html(), rt::replace_text(text, "<", "&lt;"));
  EXPECT_EQ(rt::Object(p).get("innerText").to_text(), text.substr(0, text.size() - 1));
}

}  // namespace
}  // namespace hl
