// A small document model for the headless desktop's browser windows: the page's markup
// and address, reached late-bound by member name as a browser's HTML document is.
//
// Members of the document (names compared ignoring ASCII case):
//   documentElement  an element whose outerHTML is the markup and whose innerText is the
//                    markup with its tags taken out
//   location         an object whose default value (its text) is the address; "href"
//                    reads the same
//   URL, title       texts
//   open, write, Close  open() starts a new page, write(html) adds to it, Close() makes
//                    it the page: markup becomes the written HTML, the address stays
//   elements, frames, forms, the window and the selection belong to the page model of
//   fake_dom.h, which tests of those operations build instead
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/variant.h"

namespace hl {

class FakeDocument : public rt::ObjectImpl, public std::enable_shared_from_this<FakeDocument> {
 public:
  FakeDocument(std::string markup, std::string address);

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view member, const rt::Variant& value) override;
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override;

  const std::string& markup() const { return m_markup; }
  const std::string& address() const { return m_address; }
  void set_markup(std::string markup) { m_markup = std::move(markup); }
  void set_address(std::string address) { m_address = std::move(address); }
  // How many times the page was replaced through open / write / Close.
  int rewrites() const { return m_rewrites; }
  // Every member called, in order, as written by the caller.
  const std::vector<std::string>& calls() const { return m_calls; }

 private:
  std::string m_markup;
  std::string m_address;
  std::string m_pending;
  bool m_open = false;
  int m_rewrites = 0;
  std::vector<std::string> m_calls;
};

// The markup with its tags taken out, as a page's innerText roughly reads.
std::string strip_tags(std::string_view markup);

}  // namespace hl
