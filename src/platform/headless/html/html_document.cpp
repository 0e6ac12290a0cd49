#include "platform/headless/html/html_document.h"

#include "platform/headless/html/html_collection.h"
#include "platform/headless/html/html_parse.h"
#include "platform/headless/html/html_text.h"
#include "platform/headless/html/html_url.h"

namespace hl {

using html::Answer;

namespace {

// The location object: its text is the page's address.
class Location : public html::Object {
 public:
  explicit Location(std::weak_ptr<HtmlDocument> document) : m_document(std::move(document)) {}
  rt::Variant default_value() override { return rt::Variant(address()); }

 protected:
  Answer answer(const std::string& member, const std::vector<rt::Variant>&) override {
    if (member == "href" || member == "tostring") return Answer::of(address());
    return Answer::missing();
  }

 private:
  std::string address() const {
    const auto document = m_document.lock();
    return document ? document->address() : std::string();
  }

  std::weak_ptr<HtmlDocument> m_document;
};

}  // namespace

HtmlDocument::HtmlDocument(std::string address)
    : m_tree(std::make_shared<html::Tree>()), m_address(std::move(address)) {}

HtmlDocument::~HtmlDocument() = default;

std::shared_ptr<HtmlDocument> HtmlDocument::parse(std::string_view markup, std::string_view address) {
  std::shared_ptr<HtmlDocument> document(new HtmlDocument(std::string(address)));
  document->m_tree->document = document;
  document->m_window = std::make_shared<html::Window>(document);
  document->load(markup);
  return document;
}

void HtmlDocument::load(std::string_view markup) {
  m_source = markup;
  m_root = html::parse_page(html::page_text(markup), m_tree);
  ++m_tree->version;
}

void HtmlDocument::set_address(std::string address) {
  m_address = std::move(address);
  ++m_tree->version;  // the base of every relative address moves with it
}

const std::vector<HtmlNode*>& HtmlDocument::all_elements() const {
  if (!m_all_known || m_all_version != m_tree->version) {
    m_all = html::elements_below(*m_root);
    m_all.insert(m_all.begin(), m_root.get());
    m_all_version = m_tree->version;
    m_all_known = true;
  }
  return m_all;
}

std::vector<HtmlNode::Ptr> HtmlDocument::elements() const {
  std::vector<HtmlNode::Ptr> found;
  for (HtmlNode* e : all_elements()) found.push_back(e->shared_from_this());
  return found;
}

HtmlNode::Ptr HtmlDocument::body() const {
  for (const HtmlNode::Ptr& child : m_root->children()) {
    if (child->is("body") || child->is("frameset")) return child;
  }
  return nullptr;
}

HtmlNode::Ptr HtmlDocument::element_by_id(std::string_view id) const {
  const std::string wanted = html::page_text(id);
  if (wanted.empty()) return nullptr;
  for (HtmlNode* e : all_elements()) {
    const std::string* own = e->attr("id");
    if (own != nullptr && *own == wanted) return e->shared_from_this();
  }
  return nullptr;
}

const std::string& HtmlDocument::root_markup() const {
  if (!m_root_markup_known || m_root_markup_version != m_tree->version) {
    m_root_markup = html::core_text(m_root->outer_html_u8());
    m_root_markup_version = m_tree->version;
    m_root_markup_known = true;
  }
  return m_root_markup;
}

const std::string& HtmlDocument::base_address() const {
  if (!m_base_known || m_base_version != m_tree->version) {
    const std::string page = html::page_text(m_address);
    m_base_address = page;
    for (HtmlNode* e : all_elements()) {
      const std::string* href = e->is("base") ? e->attr("href") : nullptr;
      if (href != nullptr) {
        m_base_address = html::resolve_address(page, *href);
        break;
      }
    }
    m_base_version = m_tree->version;
    m_base_known = true;
  }
  return m_base_address;
}

std::string HtmlDocument::title() const {
  for (HtmlNode* e : all_elements()) {
    if (e->is("title")) return html::core_text(html::strip_and_collapse(e->text_content_u8()));
  }
  return {};
}

void HtmlDocument::called(std::string_view member) { m_calls.emplace_back(member); }

// A page opened for writing shows nothing until it is closed; what was written then
// becomes the page, parsed anew.
void HtmlDocument::open() {
  m_open = true;
  m_pending.clear();
  load({});
}

void HtmlDocument::close() {
  if (!m_open) return;
  m_open = false;
  load(m_pending);
  m_pending.clear();
  ++m_rewrites;
}

Answer HtmlDocument::answer(const std::string& member, const std::vector<rt::Variant>& args) {
  const auto self = shared_from_this();
  if (member == "documentelement") return Answer::of(rt::Object(m_root));
  if (member == "body") {
    const HtmlNode::Ptr b = body();
    return Answer::of(b ? rt::Variant(rt::Object(b)) : rt::Variant());
  }
  if (member == "all") return Answer::of(html::Collection::of_document(self, [](const HtmlNode&) { return true; }));
  if (member == "forms") return Answer::of(html::Collection::of_document(self, [](const HtmlNode& e) { return e.is("form"); }));
  if (member == "links") {
    return Answer::of(html::Collection::of_document(
        self, [](const HtmlNode& e) { return (e.is("a") || e.is("area")) && e.attr("href") != nullptr; }));
  }
  if (member == "frames") return Answer::of(html::Collection::frames_of(self));
  if (member == "parentwindow") return Answer::of(rt::Object(m_window));
  if (member == "selection") return Answer::of(rt::Object(std::make_shared<html::Selection>(self)));
  if (member == "location") return Answer::of(rt::Object(std::make_shared<Location>(self)));
  if (member == "url") return Answer::of(m_address);
  if (member == "title") return Answer::of(title());
  return call_method(member, args);
}

Answer HtmlDocument::call_method(const std::string& name, const std::vector<rt::Variant>& args) {
  const std::string key = args.empty() ? std::string() : html::page_text(args[0].to_text());
  if (name == "getelementbyid") {
    const HtmlNode::Ptr found = element_by_id(args.empty() ? std::string() : args[0].to_text());
    return Answer::of(found ? rt::Variant(rt::Object(found)) : rt::Variant());
  }
  if (name == "getelementsbyname") {
    return Answer::of(html::Collection::of_document(shared_from_this(), [key](const HtmlNode& e) {
      const std::string* own = e.attr("name");
      return own != nullptr && *own == key;
    }));
  }
  if (name == "getelementsbytagname") {
    const std::string tag = html::lower(key);
    return Answer::of(html::Collection::of_document(shared_from_this(), [tag](const HtmlNode& e) {
      return tag == "*" || (e.space() == html::Namespace::html ? e.tag() == tag : html::equals_ignoring_case(e.tag(), tag));
    }));
  }
  if (name == "elementfrompoint") return element_from_point(args);
  if (name == "open") {
    open();
    return Answer::done();
  }
  if (name == "write" || name == "writeln") {
    // Writing into a finished page opens a new one first, as a browser does.
    if (!m_open) open();
    for (const rt::Variant& a : args) m_pending += a.to_text();
    if (name == "writeln") m_pending += "\n";
    return Answer::done();
  }
  if (name == "close") {
    close();
    return Answer::done();
  }
  return Answer::missing();
}

Answer HtmlDocument::element_from_point(const std::vector<rt::Variant>& args) const {
  if (args.size() < 2) return Answer::of({});
  const int x = args[0].to_int();
  const int y = args[1].to_int();
  // Elements later in document order lie over earlier ones (a child over its parent).
  HtmlNode* hit = nullptr;
  for (HtmlNode* e : all_elements()) {
    const std::optional<HtmlRect> rect = e->rect();
    if (rect && rect->contains(x, y)) hit = e;
  }
  return Answer::of(hit != nullptr ? rt::Variant(rt::Object(hit->shared_from_this())) : rt::Variant());
}

}  // namespace hl
