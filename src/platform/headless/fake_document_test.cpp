#include "platform/headless/fake_document.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

constexpr char kPage[] = "<html><head><TITLE>新闻</TITLE></head><body><p>Hello <b>world</b></p></body></html>";
constexpr char kAddress[] = "http://news.example/a?b=1";

TEST(FakeDocumentTest, MembersReadIgnoringCaseAndMissingOnesReadEmpty) {
  auto doc = std::make_shared<FakeDocument>(kPage, kAddress);
  const rt::Object d(doc);
  struct Case {
    const char* what;
    rt::Variant got;
    std::string expected;
  };
  const Case cases[] = {
      {"outerHTML", d.get("documentElement").to_object().get("outerHTML"), kPage},
      {"case of both names", d.get("DOCUMENTELEMENT").to_object().get("outerhtml"), kPage},
      {"innerText", d.get("documentElement").to_object().get("innerText"), "新闻Hello world"},
      {"location's text", d.get("location"), kAddress},
      {"location.href", d.get("Location").to_object().get("href"), kAddress},
      {"URL", d.get("url"), kAddress},
      {"title", d.get("title"), "新闻"},
      {"missing member", d.get("outerHTML"), ""},
      {"missing member of the root", d.get("documentElement").to_object().get("nothing"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.to_text(), c.expected) << c.what;
  EXPECT_TRUE(d.get("nothing").is_empty());
}

TEST(FakeDocumentTest, OpenWriteCloseReplacesThePageAndKeepsTheAddress) {
  auto doc = std::make_shared<FakeDocument>(kPage, kAddress);
  const rt::Object d(doc);
  const rt::Object root = d.get("documentElement").to_object();  // taken before the rewrite

  d.call("open");
  d.call("write", {rt::Variant("<b>blocked</b>")});
  EXPECT_EQ(doc->markup(), kPage) << "the page changes only when it is closed";
  d.call("Close");
  EXPECT_EQ(doc->markup(), "<b>blocked</b>");
  EXPECT_EQ(doc->address(), kAddress);
  EXPECT_EQ(doc->rewrites(), 1);
  EXPECT_EQ(root.get("outerHTML").to_text(), "<b>blocked</b>") << "elements read the live page";
  EXPECT_EQ(doc->calls(), (std::vector<std::string>{"open", "write", "Close"}));

  // A close without an open page, and a write into a finished page, which opens a new one.
  d.call("close");
  EXPECT_EQ(doc->rewrites(), 1);
  d.call("WRITE", {rt::Variant("a"), rt::Variant("b")});
  d.call("close");
  EXPECT_EQ(doc->markup(), "ab");
  EXPECT_EQ(doc->rewrites(), 2);
}

TEST(FakeDocumentTest, StripTagsKeepsTextAndAnUnclosedBracket) {
  EXPECT_EQ(strip_tags("<p a='1'>x</p>y<br/>z"), "xyz");
  EXPECT_EQ(strip_tags("a < b"), "a < b");
  EXPECT_EQ(strip_tags(""), "");
}

}  // namespace
}  // namespace hl
