// Pages for the tests of the page-document operations: each shown by a headless browser
// window and attached through that window, as the page scan attaches, so that every
// operation runs against the document a browser window holds.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "browser/page_document.h"
#include "platform/headless/html/html_browser.h"
#include "platform/headless/services_headless.h"
#include "platform/posix/code_page_posix.h"

namespace tav::testing {

// The test page of the name from the fixture folder. The files are written in UTF-8; the
// core reads pages in code page 936, as the browser hands them over on Windows.
inline std::string fixture_page(std::string_view name) {
  const std::string path = std::string(TAVRIN_PAGE_FIXTURES) + "/" + std::string(name);
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto cp936 = px::cp936_from_utf8(utf8);
  EXPECT_TRUE(cp936.has_value()) << path;
  return cp936.value_or(std::string());
}

class PageFixture : public ::testing::Test {
 protected:
  static constexpr std::string_view kAddress = "http://start.example/dir/page.html";

  // A browser window showing the markup, and a page document attached to it.
  PageDocument attached(std::string_view markup, std::string_view address = kAddress) {
    const hl::BrowserPage shown = hl::add_browser(desktop, markup, address);
    dom = shown.document;
    PageDocument page(desktop, shell);
    EXPECT_TRUE(page.attach(std::nullopt, shown.frame));
    return page;
  }
  hl::HtmlNode& element(const char* id) {
    const hl::HtmlNode::Ptr found = dom->element_by_id(id);
    EXPECT_TRUE(found) << id;
    static const hl::HtmlNode::Ptr none = hl::HtmlNode::element("missing");
    return found ? *found : *none;
  }
  // The ids of the elements clicked so far, each as often as it was clicked.
  std::string clicked() const {
    std::string ids;
    for (const auto& e : dom->elements()) {
      for (int i = 0; i < e->clicks(); ++i) ids += e->attribute("id");
    }
    return ids;
  }

  hl::DesktopHeadless desktop;
  hl::ShellHeadless shell;
  std::shared_ptr<hl::HtmlDocument> dom;
};

}  // namespace tav::testing
