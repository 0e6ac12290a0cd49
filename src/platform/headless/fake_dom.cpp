// The fake page's document, its live collections, its window with scripts and pop-ups,
// and its selection.
#include "platform/headless/fake_dom.h"

#include "runtime/text.h"

namespace hl {

namespace {

using Ptr = FakeElement::Ptr;

std::vector<rt::Object> objects_of(const std::vector<Ptr>& elements) {
  return {elements.begin(), elements.end()};
}

bool is_number(const rt::Variant& v) {
  return v.kind() == rt::Variant::Kind::Int || v.kind() == rt::Variant::Kind::Double ||
         v.kind() == rt::Variant::Kind::Bool;
}

// The selected content of one element. Pasting replaces that content and collapses the
// range, which then holds nothing.
class FakeTextRange : public rt::ObjectImpl {
 public:
  FakeTextRange(std::weak_ptr<FakeDom> document, std::weak_ptr<FakeElement> element)
      : m_document(std::move(document)), m_element(std::move(element)) {}
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
    const Ptr element = m_element.lock();
    if (!element) return {};
    const std::string name = rt::ascii_lower(member);
    if (name == "text") return rt::Variant(m_collapsed ? std::string() : element->inner_text());
    if (name == "htmltext") return rt::Variant(m_collapsed ? std::string() : element->inner_html());
    return {};
  }
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    const Ptr element = m_element.lock();
    if (element && rt::ascii_lower(member) == "pastehtml" && !args.empty()) {
      element->replace_children(parse_fragment(args[0].to_text()));
      m_collapsed = true;
      if (const auto document = m_document.lock()) document->select(nullptr);
      return {};
    }
    return get(member, args);
  }

 private:
  std::weak_ptr<FakeDom> m_document;
  std::weak_ptr<FakeElement> m_element;
  bool m_collapsed = false;
};

class FakeSelection : public rt::ObjectImpl {
 public:
  explicit FakeSelection(std::weak_ptr<FakeDom> document) : m_document(std::move(document)) {}
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
    const auto document = m_document.lock();
    if (!document || rt::ascii_lower(member) != "type") return {};
    return rt::Variant(document->selected() ? "Text" : "None");
  }
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    const auto document = m_document.lock();
    if (!document) return {};
    const std::string name = rt::ascii_lower(member);
    if (name == "createrange") {
      const Ptr selected = document->selected();
      if (!selected) return {};
      return rt::Variant(rt::Object(std::make_shared<FakeTextRange>(document, selected)));
    }
    if (name == "empty") {
      document->select(nullptr);
      return {};
    }
    return get(member, args);
  }

 private:
  std::weak_ptr<FakeDom> m_document;
};

// The name by which a page script defines the dialog function that a member name calls.
std::string dialog_function(const std::string& lowered) {
  if (lowered == "alert" || lowered == "confirm" || lowered == "prompt") return lowered;
  if (lowered == "showmodaldialog") return "showModalDialog";
  return {};
}

}  // namespace

rt::Object FakeCollection::of_elements(std::function<std::vector<Ptr>()> source) {
  return rt::Object(std::make_shared<FakeCollection>(
      [source = std::move(source)] { return objects_of(source()); }));
}

rt::Variant FakeCollection::get(std::string_view member, const std::vector<rt::Variant>& args) {
  const std::string name = rt::ascii_lower(member);
  if (name == "length") return rt::Variant(static_cast<std::int32_t>(m_source().size()));
  if (name == "item") return item(args);
  if (name == "tags" && !args.empty()) {
    const std::string tag = args[0].to_text();
    return rt::Variant(rt::Object(std::make_shared<FakeCollection>([source = m_source, tag] {
      std::vector<rt::Object> found = source();
      std::erase_if(found, [&](const rt::Object& o) {
        return !rt::equals_ignore_case(o.get("tagName").to_text(), tag);
      });
      return found;
    })));
  }
  return {};
}

rt::Variant FakeCollection::item(const std::vector<rt::Variant>& args) const {
  const std::vector<rt::Object> items = m_source();
  // With no argument the first item answers, so that a look-up by a name shared by
  // several elements finds the first of them.
  if (args.empty()) return items.empty() ? rt::Variant() : rt::Variant(items.front());
  if (is_number(args[0])) {
    const double index = args[0].to_double();
    if (index < 0 || index >= static_cast<double>(items.size())) return {};
    return rt::Variant(items[static_cast<std::size_t>(index)]);
  }
  const std::string key = args[0].to_text();
  for (const rt::Object& o : items) {
    if (o.get("id").to_text() == key || o.get("name").to_text() == key) return rt::Variant(o);
  }
  return {};
}

FakePopup::FakePopup() : m_document(FakeDom::parse("<html><body></body></html>")) {}

rt::Variant FakePopup::get(std::string_view member, const std::vector<rt::Variant>& args) {
  if (!args.empty()) return call(member, args);
  const std::string name = rt::ascii_lower(member);
  if (name == "document") return rt::Variant(rt::Object(m_document));
  if (name == "isopen") return rt::Variant(m_shown);
  return {};
}

rt::Variant FakePopup::call(std::string_view member, const std::vector<rt::Variant>& args) {
  const std::string name = rt::ascii_lower(member);
  if (name == "show") {
    if (args.size() < 4) return {};
    m_place.clear();
    for (std::size_t i = 0; i < 4; ++i) m_place.push_back(args[i].to_int());
    m_anchor.reset();
    if (args.size() > 4) m_anchor = args[4].to_object();
    m_shown = true;
    return {};
  }
  if (name == "hide") {
    m_shown = false;
    return {};
  }
  return get(member, {});
}

rt::Variant FakeWindow::get(std::string_view member, const std::vector<rt::Variant>& args) {
  if (!args.empty()) return call(member, args);
  if (rt::ascii_lower(member) == "document") {
    if (const auto document = m_document.lock()) return rt::Variant(rt::Object(document));
  }
  return {};
}

rt::Variant FakeWindow::call(std::string_view member, const std::vector<rt::Variant>& args) {
  const std::string name = rt::ascii_lower(member);
  const std::string first = args.empty() ? std::string() : args[0].to_text();
  if (name == "navigate") {
    m_navigations.push_back(first);
    if (const auto document = m_document.lock()) document->set_address(first);
    return {};
  }
  if (name == "execscript") {
    // A script without a language is JScript, as the browser takes it.
    const std::string language = args.size() > 1 ? args[1].to_text() : "JScript";
    m_scripts.push_back({first, language});
    run_script(first, language);
    return {};
  }
  if (const std::string dialog = dialog_function(name); !dialog.empty()) {
    if (!silenced(dialog)) m_dialogs.push_back(dialog + ": " + first);
    return {};
  }
  if (name == "createpopup") {
    m_popups.push_back(std::make_shared<FakePopup>());
    return rt::Variant(rt::Object(m_popups.back()));
  }
  return get(member, {});
}

void FakeWindow::run_script(const std::string& code, const std::string& language) {
  // The model runs one kind of script: a JScript function that returns at once, which
  // replaces the page function of that name.
  if (!rt::equals_ignore_case(language, "JScript") && !rt::equals_ignore_case(language, "JavaScript")) return;
  std::string compact;
  for (char c : code) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
  }
  constexpr std::string_view kHead = "function";
  constexpr std::string_view kTail = "(){return;}";
  if (compact.size() <= kHead.size() + kTail.size() || !compact.starts_with(kHead) ||
      !compact.ends_with(kTail)) {
    return;
  }
  m_silenced.insert(compact.substr(kHead.size(), compact.size() - kHead.size() - kTail.size()));
}

std::shared_ptr<FakeDom> FakeDom::parse(std::string_view markup, std::string_view address) {
  std::shared_ptr<FakeDom> dom(new FakeDom());
  dom->m_address = address;
  std::vector<Ptr> nodes = parse_fragment(markup);
  for (const Ptr& node : nodes) {
    if (node->tag() == "html") dom->m_root = node;
  }
  if (!dom->m_root) {
    dom->m_root = FakeElement::element("html");
    dom->m_root->replace_children(std::move(nodes));
  }
  dom->m_window = std::make_shared<FakeWindow>(dom);
  return dom;
}

std::vector<Ptr> FakeDom::elements() const {
  std::vector<Ptr> all{m_root};
  const std::vector<Ptr> below = m_root->descendants();
  all.insert(all.end(), below.begin(), below.end());
  return all;
}

Ptr FakeDom::body() const {
  for (const Ptr& e : elements()) {
    if (e->tag() == "body") return e;
  }
  return nullptr;
}

Ptr FakeDom::element_by_id(std::string_view id) const {
  for (const Ptr& e : elements()) {
    if (e->has_attribute("id") && e->attribute("id") == id) return e;
  }
  return nullptr;
}

rt::Variant FakeDom::get(std::string_view member, const std::vector<rt::Variant>& args) {
  if (!args.empty()) return call(member, args);
  const std::string name = rt::ascii_lower(member);
  const auto self = shared_from_this();
  if (name == "documentelement") return rt::Variant(rt::Object(m_root));
  if (name == "body") {
    const Ptr b = body();
    return b ? rt::Variant(rt::Object(b)) : rt::Variant();
  }
  if (name == "all") return rt::Variant(elements_where([](const FakeElement&) { return true; }));
  if (name == "forms") return rt::Variant(elements_where([](const FakeElement& e) { return e.tag() == "form"; }));
  if (name == "frames") {
    return rt::Variant(rt::Object(std::make_shared<FakeCollection>([self] {
      std::vector<rt::Object> windows;
      for (const Ptr& e : self->elements()) {
        if (e->tag() == "frame" || e->tag() == "iframe") windows.push_back(e->get("contentWindow", {}).to_object());
      }
      return windows;
    })));
  }
  if (name == "parentwindow") return rt::Variant(rt::Object(m_window));
  if (name == "selection") return rt::Variant(rt::Object(std::make_shared<FakeSelection>(self)));
  if (name == "location" || name == "url") return rt::Variant(m_address);
  if (name == "title") {
    for (const Ptr& e : elements()) {
      if (e->tag() == "title") return rt::Variant(e->inner_text());
    }
    return rt::Variant("");
  }
  return {};
}

rt::Variant FakeDom::call(std::string_view member, const std::vector<rt::Variant>& args) {
  const std::string name = rt::ascii_lower(member);
  const std::string key = args.empty() ? std::string() : args[0].to_text();
  if (name == "getelementbyid") {
    const Ptr found = element_by_id(key);
    return found ? rt::Variant(rt::Object(found)) : rt::Variant();
  }
  if (name == "getelementsbyname") {
    return rt::Variant(elements_where([key](const FakeElement& e) {
      return e.has_attribute("name") && e.attribute("name") == key;
    }));
  }
  if (name == "getelementsbytagname") {
    const std::string tag = rt::ascii_lower(key);
    return rt::Variant(elements_where([tag](const FakeElement& e) { return tag == "*" || e.tag() == tag; }));
  }
  if (name == "elementfrompoint") return element_from_point(args);
  return get(member, {});
}

rt::Object FakeDom::elements_where(std::function<bool(const FakeElement&)> keep) const {
  return FakeCollection::of_elements([self = shared_from_this(), keep = std::move(keep)] {
    std::vector<Ptr> found = self->elements();
    std::erase_if(found, [&](const Ptr& e) { return !keep(*e); });
    return found;
  });
}

rt::Variant FakeDom::element_from_point(const std::vector<rt::Variant>& args) const {
  if (args.size() < 2) return {};
  const int x = args[0].to_int();
  const int y = args[1].to_int();
  // Elements later in document order lie over earlier ones (a child over its parent).
  Ptr hit;
  for (const Ptr& e : elements()) {
    if (e->rect() && e->rect()->contains(x, y)) hit = e;
  }
  return hit ? rt::Variant(rt::Object(hit)) : rt::Variant();
}

}  // namespace hl
