// Pages for the tests that need only what the page scan reads and writes (the scan, and
// attaching a page document to a browser window). In the Linux tree each is a page of
// the headless page model, parsed from its markup as every headless browser window's
// page is. The Windows tree has no HTML parser (Gumbo exists for Linux only), so there a
// page is a stand-in that answers only those members: the markup as its root's
// outerHTML, the address as its location, and open, write and close. The behaviour
// these tests check is the same against both. Tests that need the rest of the page model
// are named *_html_test.cpp and run in the Linux tree only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/variant.h"

#if TAVRIN_HEADLESS_HTML
#include "platform/headless/html/html_document.h"
#endif

namespace tav::testing {

#if TAVRIN_HEADLESS_HTML

using TestPage = hl::HtmlDocument;

inline std::shared_ptr<TestPage> make_test_page(std::string_view markup, std::string_view address) {
  return hl::HtmlDocument::parse(markup, address);
}

#else

class TestPage : public rt::ObjectImpl, public std::enable_shared_from_this<TestPage> {
 public:
  TestPage(std::string markup, std::string address) : m_source(std::move(markup)), m_address(std::move(address)) {}

  // What the page was loaded or last written with, and how often it was written.
  const std::string& source() const { return m_source; }
  int rewrites() const { return m_rewrites; }

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
    if (is(member, "documentElement")) return rt::Variant(rt::Object(std::make_shared<Root>(weak_from_this())));
    if (is(member, "location")) return rt::Variant(m_address);
    return {};
  }
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    if (is(member, "open")) m_written.clear();
    if (is(member, "write")) {
      for (const rt::Variant& a : args) m_written += a.to_text();
    }
    if (is(member, "close")) {
      m_source = std::move(m_written);
      m_written.clear();
      ++m_rewrites;
    }
    return {};
  }

 private:
  class Root : public rt::ObjectImpl {
   public:
    explicit Root(std::weak_ptr<TestPage> page) : m_page(std::move(page)) {}
    rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
      const auto page = m_page.lock();
      return page && is(member, "outerHTML") ? rt::Variant(page->m_source) : rt::Variant();
    }
    bool put(std::string_view, const rt::Variant&) override { return false; }
    rt::Variant call(std::string_view, const std::vector<rt::Variant>&) override { return {}; }

   private:
    std::weak_ptr<TestPage> m_page;
  };

  static bool is(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    }
    return true;
  }

  std::string m_source;
  std::string m_address;
  std::string m_written;
  int m_rewrites = 0;
};

inline std::shared_ptr<TestPage> make_test_page(std::string_view markup, std::string_view address) {
  return std::make_shared<TestPage>(std::string(markup), std::string(address));
}

#endif

}  // namespace tav::testing
