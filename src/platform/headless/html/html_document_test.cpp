#include "platform/headless/html/html_document.h"

#include <gtest/gtest.h>

#include <string>

namespace hl {
namespace {

using rt::Variant;

std::string body_html(std::string_view markup) { return HtmlDocument::parse(markup)->body()->inner_html(); }

TEST(HtmlDocumentTest, MarkupParsesIntoTheTreeABrowserBuilds) {
  struct Case {
    const char* markup;
    const char* body;  // the body's innerHTML
  };
  const Case cases[] = {
      // End tags that the markup leaves out are implied.
      {"<p>one<p>two<ul><li>a<li>b</ul>", "<p>one</p><p>two</p><ul><li>a</li><li>b</li></ul>"},
      {"<select><option>One<option>Two</select>", "<select><option>One</option><option>Two</option></select>"},
      // A formatting element left open goes on into the text after its paragraph.
      {"<p>open<b>bold</p>tail</i>", "<p>open<b>bold</b></p><b>tail</b>"},
      {"<table><tr><td>a<td>b</table>", "<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>"},
      // Script and text-area content is text, not markup.
      {"<div id=d><script>if (a<b) document.write('</div>');</script>x</div>",
       "<div id=\"d\"><script>if (a<b) document.write('</div>');</script>x</div>"},
      {"<p>x</p><script>var s=\"<b>\";function f(){return 1}</script>",
       "<p>x</p><script>var s=\"<b>\";function f(){return 1}</script>"},
      {"<textarea><b>not bold</b></textarea>", "<textarea>&lt;b&gt;not bold&lt;/b&gt;</textarea>"},
      // Entities are decoded in text and attributes, and written back as the serialiser
      // writes them; a character without a code page 936 form reads "?".
      {"<p title='a &amp; b &quot;q&quot;'>&lt;tag&gt; &eacute; &#x4E2D;&#25991; &copy; &nbsp;x</p>",
       "<p title=\"a &amp; b &quot;q&quot;\">&lt;tag&gt; é 中文 ? &nbsp;x</p>"},
      // Attributes: a slash ending an unquoted value is part of it; an apostrophe in one
      // is just a character; a tag's own slash closes nothing.
      {"<a href=/news/>News</a>", "<a href=\"/news/\">News</a>"},
      {"<a title=Today's href=/x>T</a>", "<a title=\"Today's\" href=\"/x\">T</a>"},
      {"<div/>inside</div>", "<div>inside</div>"},
      {"<input type=checkbox CHECKED><br/>", "<input type=\"checkbox\" checked=\"\"><br>"},
      // A bare "<!-->" is an empty comment; stray "<" are text.
      {"<p>a<!-->after", "<p>a<!---->after</p>"},
      {"a < b <3 <> c", "a &lt; b &lt;3 &lt;&gt; c"},
      {"unclosed <b", "unclosed "},
      {"<p>新闻</p>", "<p>新闻</p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(body_html(c.markup), c.body) << c.markup;

  // The page always has its html, head and body, and keeps what the markup put in them.
  const auto page = HtmlDocument::parse("<!DOCTYPE html><html lang=zh><title>T</title><body class=x>b");
  EXPECT_EQ(page->root()->outer_html(),
            "<html lang=\"zh\"><head><title>T</title></head><body class=\"x\">b</body></html>");
}

TEST(HtmlDocumentTest, TextCrossesToTheCoreAsCodePage936ByteForByte) {
  // Every well-formed code page 936 sequence comes back as the same bytes; a damaged one
  // reads "?" as the browser's decoding and the guard's conversion make of it on Windows,
  // and a "<" after a lone lead byte still opens its tag.
  const std::string markup = "<p id=p title='\xB1\xEA\xCC\xE2'>\xD6\xD0\xCE\xC4\x81<b>x</b>\xFF</p>";
  const auto page = HtmlDocument::parse(markup, "http://\xD6\xD0.example/\x81");
  const HtmlNode::Ptr p = page->element_by_id("p");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->attribute("title"), "\xB1\xEA\xCC\xE2");
  EXPECT_EQ(p->inner_html(), "\xD6\xD0\xCE\xC4?<b>x</b>\xFF");
  // The address is kept as it was given, even where it is not well-formed.
  EXPECT_EQ(rt::Object(page).get("location").to_text(), "http://\xD6\xD0.example/\x81");
  // A key from the core finds what the page holds.
  EXPECT_TRUE(rt::Object(page).call("getElementsByName", {Variant("")}).to_object().get("length").to_int() == 0);
  EXPECT_EQ(rt::Object(page).call("getElementById", {Variant("p")}).to_object().get("title").to_text(), "标题");
}

TEST(HtmlDocumentTest, EveryDoubleByteCharacterReadsBackAsTheSameBytes) {
  // What the page scan searches: every lead and trail byte pair of code page 936 in the
  // page's text is found again, byte for byte, in the root's outerHTML.
  std::string text;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      text += static_cast<char>(lead);
      text += static_cast<char>(trail);
    }
  }
  const auto page = HtmlDocument::parse("<p>" + text + "\x80</p>");
  EXPECT_EQ(page->root_markup(), "<html><head></head><body><p>" + text + "\x80</p></body></html>");
}

TEST(HtmlDocumentTest, DocumentMembersAnswerAsTheBrowsersDocument) {
  const auto page = HtmlDocument::parse(
      "<head><title> My\n  page </title><base href='http://cdn.example/root/'></head>"
      "<body><a id=a href=x.html>x</a><area href=/map><a name=anchor>no href</a>"
      "<form name=f></form><iframe name=i></iframe></body>",
      "http://start.example/dir/page.html");
  const rt::Object d(page);
  EXPECT_EQ(d.get("title").to_text(), "My page");
  EXPECT_EQ(d.get("URL").to_text(), "http://start.example/dir/page.html");
  const rt::Object location = d.get("location").to_object();
  EXPECT_EQ(Variant(location).to_text(), "http://start.example/dir/page.html");
  EXPECT_EQ(location.get("href").to_text(), "http://start.example/dir/page.html");
  // Relative addresses resolve against the base element when the page has one.
  EXPECT_EQ(d.call("getElementById", {Variant("a")}).to_object().get("href").to_text(),
            "http://cdn.example/root/x.html");
  EXPECT_EQ(d.get("links").to_object().get("length").to_int(), 2);
  EXPECT_EQ(d.get("forms").to_object().get("length").to_int(), 1);
  EXPECT_EQ(d.get("frames").to_object().get("length").to_int(), 1);
  EXPECT_EQ(d.get("all").to_object().get("length").to_int(), 10);  // html, head, title, base, body and five
  EXPECT_EQ(d.get("documentElement").to_object().get("tagName").to_text(), "HTML");
  EXPECT_EQ(d.get("body").to_object().get("tagName").to_text(), "BODY");
  // Looked up by id exactly; a read with an argument calls the method.
  EXPECT_TRUE(d.call("getElementById", {Variant("A")}).is_empty());
  EXPECT_EQ(d.get("getElementById", {Variant("a")}).to_text(), "http://cdn.example/root/x.html");
  EXPECT_TRUE(d.get("nothing").is_empty());
  rt::Variant unused;
  EXPECT_FALSE(d.try_call("nothing", {}, &unused)) << "a member the page lacks is a failed call";
}

TEST(HtmlDocumentTest, OpenWriteAndCloseReplaceThePageByParsingWhatWasWritten) {
  const auto page = HtmlDocument::parse("<p id=old>old</p>", "http://a.example/");
  const rt::Object d(page);
  const rt::Object root_before = d.get("documentElement").to_object();
  d.call("open");
  EXPECT_EQ(page->root()->outer_html(), "<html><head></head><body></body></html>") << "an opened page is blank";
  d.call("write", {Variant("<title>New</title><p id=a>a")});
  d.call("writeln", {Variant("<p id=b>b")});
  d.call("Close");
  EXPECT_EQ(page->rewrites(), 1);
  EXPECT_EQ(page->source(), "<title>New</title><p id=a>a<p id=b>b\n");
  EXPECT_EQ(d.get("title").to_text(), "New");
  EXPECT_EQ(page->body()->inner_html(), "<p id=\"a\">a</p><p id=\"b\">b\n</p>");
  EXPECT_EQ(d.get("location").to_text(), "http://a.example/");
  EXPECT_EQ(page->element_by_id("old"), nullptr);
  EXPECT_NE(d.get("documentElement").to_object(), root_before) << "the page has a new tree";
  EXPECT_EQ(page->calls(), (std::vector<std::string>{"open", "write", "writeln", "Close"}));

  // A close without an open page changes nothing; a write into a finished page opens a
  // new one first.
  d.call("close");
  EXPECT_EQ(page->rewrites(), 1);
  d.call("WRITE", {Variant("a"), Variant("b")});
  d.call("close");
  EXPECT_EQ(page->body()->inner_html(), "ab");
  EXPECT_EQ(page->rewrites(), 2);
}

TEST(HtmlDocumentTest, ThePagesMarkupIsSerialisedOnceUntilTheTreeChanges) {
  const auto page = HtmlDocument::parse("<p id=p>one</p>");
  const rt::Object root = rt::Object(page).get("documentElement").to_object();
  const std::string* first = &page->root_markup();
  const char* bytes = first->data();
  EXPECT_EQ(root.get("outerHTML").to_text(), *first);
  EXPECT_EQ(root.get("outerHTML").to_text(), *first);
  EXPECT_EQ(page->root_markup().data(), bytes) << "reads answer the kept markup, not a new one";

  EXPECT_TRUE(rt::Object(page->element_by_id("p")).put("innerHTML", Variant("two")));
  EXPECT_EQ(root.get("outerHTML").to_text(), "<html><head></head><body><p id=\"p\">two</p></body></html>");
  rt::Object(page->element_by_id("p")).put("className", Variant("c"));
  EXPECT_EQ(root.get("outerHTML").to_text(), "<html><head></head><body><p id=\"p\" class=\"c\">two</p></body></html>");
}

TEST(HtmlDocumentTest, CollectionsFollowThePageAndKeepTheirItemsBetweenChanges) {
  const auto page = HtmlDocument::parse("<input name=q value=1><input name=q value=2><p id=q>p</p>");
  const rt::Object d(page);
  const rt::Object named = d.call("getElementsByName", {Variant("q")}).to_object();
  EXPECT_EQ(named.get("length").to_int(), 2);
  EXPECT_EQ(named.get("item", {Variant(1.0)}).to_object().get("value").to_text(), "2");
  EXPECT_EQ(named.call("item", {Variant(std::int32_t{0})}).to_object().get("value").to_text(), "1");
  // The browser control turns a missing index into 0: item() answers the first item.
  EXPECT_EQ(named.call("item").to_object().get("value").to_text(), "1");
  EXPECT_TRUE(named.call("item", {Variant(2.0)}).is_empty());
  EXPECT_TRUE(named.call("item", {Variant(-1.0)}).is_empty());

  const rt::Object inputs = d.call("getElementsByTagName", {Variant("INPUT")}).to_object();
  EXPECT_EQ(inputs.get("length").to_int(), 2);
  page->body()->append(HtmlNode::element("input"));
  EXPECT_EQ(inputs.get("length").to_int(), 3) << "a collection follows the page";
  // A text argument looks up ids and names; several matches answer a list of them.
  const rt::Object all = d.get("all").to_object();
  const rt::Object both = all.call("item", {Variant("q")}).to_object();
  EXPECT_EQ(both.get("length").to_int(), 3);
  EXPECT_EQ(all.call("item", {Variant("q"), Variant(2.0)}).to_object().get("tagName").to_text(), "P");
  EXPECT_EQ(all.call("tags", {Variant("p")}).to_object().get("length").to_int(), 1);
  // A frames collection answers itself to an empty argument, as its documentation says.
  const rt::Object frames = d.get("frames").to_object();
  EXPECT_EQ(frames.call("item"), frames);
}

TEST(HtmlDocumentTest, ElementFromPointIsTheLastElementWhoseRectangleHoldsThePoint) {
  const auto page = HtmlDocument::parse("<div id=d><span id=s>x</span></div>");
  page->body()->set_rect({0, 0, 100, 100});
  page->element_by_id("s")->set_rect({10, 10, 20, 20});
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return rt::Object(page).call("elementFromPoint", {Variant(x), Variant(y)}).to_object();
  };
  EXPECT_EQ(at(15, 15).get("id").to_text(), "s");
  EXPECT_EQ(at(50, 5).get("tagName").to_text(), "BODY");
  EXPECT_TRUE(at(500, 5).empty());
}

}  // namespace
}  // namespace hl
