// Reading and rewriting a page of the headless page model through its browser window:
// what the browser's document answers beyond what the scan needs.
#include <gtest/gtest.h>

#include "browser/page_document.h"
#include "browser/page_test_fixture.h"

namespace tav {
namespace {

using PageDocumentHtmlTest = testing::PageFixture;

TEST_F(PageDocumentHtmlTest, TheRootReadsAsTheBrowserSerialisesItsTree) {
  const PageDocument page = attached("<html><b>bold</b>  text</html>", "http://a.example/?q=1");
  // The head and body the parser put in, which the page's own markup left out.
  EXPECT_EQ(page.read_property("outerHTML"), "<html><head></head><body><b>bold</b>  text</body></html>");
  EXPECT_EQ(page.read_property("innerText"), "bold text");
  EXPECT_EQ(page.read_property("title"), "");
}

TEST_F(PageDocumentHtmlTest, AWrittenPageIsParsedIntoTheSameWindow) {
  PageDocument page = attached("<html><p id=old>old</p></html>", "http://a.example/");
  page.write_page("<html><body><p id=new>new &amp; fresh<p>second</body></html>");
  EXPECT_EQ(dom->calls(), (std::vector<std::string>{"open", "write", "Close"}));
  EXPECT_EQ(dom->element_by_id("old"), nullptr);
  EXPECT_EQ(PageDocument::get_inner_text(page.find_element("new", 0)), "new & fresh");
  EXPECT_EQ(page.read_property("outerHTML"),
            "<html><head></head><body><p id=\"new\">new &amp; fresh</p><p>second</p></body></html>");
  // Every other operation answers from the new page too.
  EXPECT_EQ(page.get_elements_by_tag("p").get("length").to_int(), 2);
  EXPECT_EQ(page.read_property("location"), "http://a.example/");
}

}  // namespace
}  // namespace tav
