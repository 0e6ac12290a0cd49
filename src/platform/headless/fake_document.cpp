#include "platform/headless/fake_document.h"

#include "runtime/text.h"

namespace hl {

namespace {

// Reads the page of a document as it is at the moment of the read, so that an element
// taken before a rewrite shows the new page, as the browser's live objects do. A document
// that is not held by a shared pointer is read as it was when the element was taken.
class PageSource {
 public:
  PageSource(std::weak_ptr<FakeDocument> document, std::string markup, std::string address)
      : m_document(std::move(document)), m_markup(std::move(markup)), m_address(std::move(address)) {}
  std::string markup() const {
    auto d = m_document.lock();
    return d ? d->markup() : m_markup;
  }
  std::string address() const {
    auto d = m_document.lock();
    return d ? d->address() : m_address;
  }

 private:
  std::weak_ptr<FakeDocument> m_document;
  std::string m_markup;
  std::string m_address;
};

// The root element: its HTML is the whole markup.
class RootElement : public rt::ObjectImpl {
 public:
  explicit RootElement(PageSource page) : m_page(std::move(page)) {}
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
    const std::string name = rt::ascii_lower(member);
    if (name == "outerhtml") return rt::Variant(m_page.markup());
    if (name == "innertext") return rt::Variant(strip_tags(m_page.markup()));
    if (name == "tagname") return rt::Variant("HTML");
    return {};
  }
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view, const std::vector<rt::Variant>&) override { return {}; }

 private:
  PageSource m_page;
};

// The location object: its text is the page's address.
class Location : public rt::ObjectImpl {
 public:
  explicit Location(PageSource page) : m_page(std::move(page)) {}
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
    const std::string name = rt::ascii_lower(member);
    if (name == "href" || name == "tostring") return rt::Variant(m_page.address());
    return {};
  }
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    return get(member, args);
  }
  rt::Variant default_value() override { return rt::Variant(m_page.address()); }

 private:
  PageSource m_page;
};

// The text between <title> and </title>, tags found without regard to case.
std::string title_of(std::string_view markup) {
  const int open = rt::find_text(markup, "<title", 1, true);
  if (open < 0) return {};
  const std::size_t start = markup.find('>', static_cast<std::size_t>(open - 1));
  if (start == std::string_view::npos) return {};
  const int close = rt::find_text(markup, "</title", static_cast<int>(start) + 2, true);
  if (close < 0) return {};
  return std::string(markup.substr(start + 1, static_cast<std::size_t>(close - 1) - (start + 1)));
}

}  // namespace

FakeDocument::FakeDocument(std::string markup, std::string address)
    : m_markup(std::move(markup)), m_address(std::move(address)) {}

rt::Variant FakeDocument::get(std::string_view member, const std::vector<rt::Variant>&) {
  const std::string name = rt::ascii_lower(member);
  // A shared document is read live through the weak pointer: only a document that is not
  // needs its page copied now.
  const std::weak_ptr<FakeDocument> self = weak_from_this();
  PageSource page(self, self.expired() ? m_markup : std::string(), self.expired() ? m_address : std::string());
  if (name == "documentelement") return rt::Variant(rt::Object(std::make_shared<RootElement>(page)));
  if (name == "location") return rt::Variant(rt::Object(std::make_shared<Location>(page)));
  if (name == "url") return rt::Variant(m_address);
  if (name == "title") return rt::Variant(title_of(m_markup));
  return {};
}

bool FakeDocument::put(std::string_view, const rt::Variant&) { return false; }

rt::Variant FakeDocument::call(std::string_view member, const std::vector<rt::Variant>& args) {
  m_calls.emplace_back(member);
  const std::string name = rt::ascii_lower(member);
  if (name == "open") {
    m_open = true;
    m_pending.clear();
    return {};
  }
  if (name == "write" || name == "writeln") {
    // Writing into a finished page opens a new one first, as a browser does.
    if (!m_open) {
      m_open = true;
      m_pending.clear();
    }
    for (const rt::Variant& a : args) m_pending += a.to_text();
    if (name == "writeln") m_pending += "\n";
    return {};
  }
  if (name == "close") {
    if (m_open) {
      m_markup = std::move(m_pending);
      m_pending.clear();
      m_open = false;
      ++m_rewrites;
    }
    return {};
  }
  return get(member, args);
}

std::string strip_tags(std::string_view markup) {
  std::string text;
  text.reserve(markup.size());
  std::size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] == '<') {
      const std::size_t end = markup.find('>', i);
      // An unclosed "<" is text, as a browser shows it.
      if (end == std::string_view::npos) {
        text.append(markup.substr(i));
        break;
      }
      i = end + 1;
      continue;
    }
    text.push_back(markup[i]);
    ++i;
  }
  return text;
}

}  // namespace hl
