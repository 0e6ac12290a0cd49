// The elements of the fake page: the tree, the members that a browser's element answers
// by name, and the style and frame-window objects that hang off an element.
#include <algorithm>

#include "platform/headless/fake_dom.h"
#include "runtime/text.h"

namespace hl {

// An element's style: every property can be written and reads back what was written.
class FakeStyle : public rt::ObjectImpl {
 public:
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
    return rt::Variant(value(member));
  }
  bool put(std::string_view member, const rt::Variant& value) override {
    // Property names are keyed in lower case and values kept as text, so a write of "Display" is
    // read back through "display".
    m_values[rt::ascii_lower(member)] = value.to_text();
    return true;
  }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    return get(member, args);
  }
  std::string value(std::string_view name) const {
    const auto it = m_values.find(rt::ascii_lower(name));
    return it == m_values.end() ? std::string() : it->second;
  }

 private:
  std::map<std::string, std::string> m_values;
};

// The window that a frame or iframe element shows. It has a name but no id, and knows
// the element that hosts it; it does not keep that element alive.
class FakeFrameWindow : public rt::ObjectImpl {
 public:
  // The element owns this window through m_frame_window, so a strong pointer back would form a
  // cycle and neither object would be freed.
  explicit FakeFrameWindow(std::weak_ptr<FakeElement> element) : m_element(std::move(element)) {}
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
    const FakeElement::Ptr element = m_element.lock();
    // A script may still hold the window after its element is gone; its members then read as
    // empty.
    if (!element) return {};
    const std::string name = rt::ascii_lower(member);
    // The name is taken from the element at each read, so a later change of the attribute shows
    // here too.
    if (name == "name") return rt::Variant(element->attribute("name"));
    if (name == "frameelement") return rt::Variant(rt::Object(element));
    return {};
  }
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    return get(member, args);
  }

 private:
  std::weak_ptr<FakeElement> m_element;
};

FakeElement::FakeElement(std::string tag) : m_tag(std::move(tag)) {}
FakeElement::~FakeElement() = default;

FakeElement::Ptr FakeElement::element(std::string_view tag) {
  // The constructor is private, so make_shared cannot reach it. The tag is lowered here because
  // the comparisons below use lower-case literals.
  return Ptr(new FakeElement(rt::ascii_lower(tag)));
}

FakeElement::Ptr FakeElement::text(std::string_view text) {
  Ptr node(new FakeElement("#text"));
  node->m_text = text;
  return node;
}

std::string FakeElement::attribute(std::string_view name) const {
  const std::string key = rt::ascii_lower(name);
  for (const auto& [n, v] : m_attributes) {
    if (n == key) return v;
  }
  return {};
}

bool FakeElement::has_attribute(std::string_view name) const {
  const std::string key = rt::ascii_lower(name);
  return std::any_of(m_attributes.begin(), m_attributes.end(),
                     [&](const auto& a) { return a.first == key; });
}

// An existing attribute is overwritten in place, which keeps names unique and leaves the order
// that outer_html writes unchanged.
void FakeElement::set_attribute(std::string_view name, std::string_view value) {
  const std::string key = rt::ascii_lower(name);
  for (auto& [n, v] : m_attributes) {
    if (n == key) {
      v = value;
      return;
    }
  }
  m_attributes.emplace_back(key, std::string(value));
}

void FakeElement::remove_attribute(std::string_view name) {
  const std::string key = rt::ascii_lower(name);
  std::erase_if(m_attributes, [&](const auto& a) { return a.first == key; });
}

// A node has one parent at a time, so it is first taken out of the old list. The by-value pointer
// keeps it alive meanwhile, and appending a node to its present parent moves it to the end.
void FakeElement::append(Ptr child) {
  if (const Ptr old = child->parent()) {
    std::erase(old->m_children, child);
  }
  // The link upwards is weak because the parent owns the child. It has to be set before the move
  // below, which leaves child null.
  child->m_parent = weak_from_this();
  m_children.push_back(std::move(child));
}

void FakeElement::replace_children(std::vector<Ptr> nodes) {
  // Old children may outlive their removal when something else holds them, so their parent links
  // are cleared here. Otherwise parent() would still name this element.
  for (const Ptr& child : m_children) child->m_parent.reset();
  m_children.clear();
  for (Ptr& node : nodes) append(std::move(node));
}

bool FakeElement::replace_with(std::vector<Ptr> nodes) {
  const Ptr parent = this->parent();
  if (!parent) return false;
  const Ptr self = shared_from_this();  // keeps this node alive until it is out
  auto at = std::find(parent->m_children.begin(), parent->m_children.end(), self);
  for (Ptr& node : nodes) {
    node->m_parent = parent;
    // insert can reallocate the list, so its result replaces the iterator, and the added 1 steps
    // back onto this node. With [x, self, y] and nodes n1, n2, the position goes 1, 2, 3 and the
    // list becomes [x, n1, n2, self, y] before the erase. With no nodes, self is simply removed.
    at = parent->m_children.insert(at, std::move(node)) + 1;
  }
  parent->m_children.erase(at);
  m_parent.reset();
  return true;
}

// Each child is listed before what lies below it: under "<p>x<b>y</b></p><i>z</i>" the result is
// p, b, i.
std::vector<FakeElement::Ptr> FakeElement::descendants() const {
  std::vector<Ptr> found;
  for (const Ptr& child : m_children) {
    if (child->is_text()) continue;
    found.push_back(child);
    const std::vector<Ptr> below = child->descendants();
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

// The style object is created by the first read of the "style" member, so until then there is
// nothing to ask.
std::string FakeElement::style(std::string_view property) const {
  return m_style ? m_style->value(property) : std::string();
}

bool FakeElement::is_void() const { return is_void_tag(m_tag); }

// Options are searched at any depth, so those inside a nested group element count as well.
std::vector<FakeElement::Ptr> FakeElement::options() const {
  std::vector<Ptr> found = descendants();
  std::erase_if(found, [](const Ptr& e) { return e->tag() != "option"; });
  return found;
}

// The first option carrying the attribute decides; -1 means that none does.
int FakeElement::selected_index() const {
  const std::vector<Ptr> all = options();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i]->has_attribute("selected")) return static_cast<int>(i);
  }
  return -1;
}

void FakeElement::set_checked(bool checked) {
  if (!checked) {
    remove_attribute("checked");
    return;
  }
  // Presence alone means ticked, and the empty value serialises as a bare "checked".
  set_attribute("checked", "");
  // Ticking a radio button unticks the others of its group on the same page.
  const std::string group = attribute("name");
  // A radio button without a name belongs to no group. The type is compared ignoring case, but the
  // group name has to match exactly.
  if (!rt::equals_ignore_case(attribute("type"), "radio") || group.empty()) return;
  // The search covers the whole tree from its topmost node, so for an element outside the page it
  // stays within that detached tree.
  Ptr top = shared_from_this();
  while (const Ptr up = top->parent()) top = up;
  for (const Ptr& other : top->descendants()) {
    if (other.get() != this && other->tag() == "input" && other->attribute("name") == group &&
        rt::equals_ignore_case(other->attribute("type"), "radio")) {
      other->remove_attribute("checked");
    }
  }
}

std::shared_ptr<FakeFrameWindow> FakeElement::frame_window() {
  if (m_tag != "frame" && m_tag != "iframe") return nullptr;
  // The window is made on first use and kept, so repeated reads reach the same object.
  if (!m_frame_window) m_frame_window = std::make_shared<FakeFrameWindow>(weak_from_this());
  return m_frame_window;
}

rt::Variant FakeElement::get(std::string_view member, const std::vector<rt::Variant>&) {
  return is_text() ? rt::Variant() : read(rt::ascii_lower(member));
}

// Expects a lower-case name. Special names come first, some only for certain tags; a name that
// matches no branch falls through to the attribute lookup at the end. So "value" on a div gives
// its value attribute if it has one, and an empty value otherwise.
rt::Variant FakeElement::read(const std::string& name) {
  if (name == "tagname") return rt::Variant(rt::ascii_upper(m_tag));
  // These five read "" when the attribute is missing, whereas an unknown member gives an empty
  // value.
  if (name == "id" || name == "name" || name == "title" || name == "href" || name == "src") {
    return rt::Variant(attribute(name));
  }
  if (name == "classname") return rt::Variant(attribute("class"));
  if (name == "innerhtml") return rt::Variant(inner_html());
  if (name == "outerhtml") return rt::Variant(outer_html());
  if (name == "innertext" || name == "outertext") return rt::Variant(inner_text());
  if (name == "style") {
    // The object is kept in the element so that a property written through one read of "style" is
    // seen by the next.
    if (!m_style) m_style = std::make_shared<FakeStyle>();
    return rt::Variant(rt::Object(m_style));
  }
  if (name == "all") {
    // The source captures a strong pointer, so a collection keeps its element alive and can be
    // asked again at any time.
    return rt::Variant(FakeCollection::of_elements([self = shared_from_this()] { return self->descendants(); }));
  }
  if (name == "value") {
    if (m_tag == "input" || m_tag == "button") return rt::Variant(attribute("value"));
    if (m_tag == "option") return rt::Variant(has_attribute("value") ? attribute("value") : inner_text());
    if (m_tag == "textarea") return rt::Variant(inner_text());
    if (m_tag == "select") {
      const int at = selected_index();
      // The selected option answers for the select, including its fallback to the text: with
      // "<option>Beta</option>" selected, the value is "Beta".
      return at < 0 ? rt::Variant("") : options()[static_cast<std::size_t>(at)]->read("value");
    }
  }
  if (name == "type") {
    if (m_tag == "input") return rt::Variant(has_attribute("type") ? attribute("type") : "text");
    if (m_tag == "button") return rt::Variant(has_attribute("type") ? attribute("type") : "submit");
    if (m_tag == "select") return rt::Variant(has_attribute("multiple") ? "select-multiple" : "select-one");
  }
  if (name == "checked" && m_tag == "input") return rt::Variant(has_attribute("checked"));
  if (m_tag == "option") {
    if (name == "selected") return rt::Variant(has_attribute("selected"));
    if (name == "text") return rt::Variant(inner_text());
  }
  if (m_tag == "select") {
    if (name == "options") {
      return rt::Variant(FakeCollection::of_elements([self = shared_from_this()] { return self->options(); }));
    }
    if (name == "selectedindex") return rt::Variant(static_cast<std::int32_t>(selected_index()));
    if (name == "length") return rt::Variant(static_cast<std::int32_t>(options().size()));
  }
  if (name == "contentwindow") {
    if (auto window = frame_window()) return rt::Variant(rt::Object(window));
  }
  if (has_attribute(name)) return rt::Variant(attribute(name));
  return {};
}

bool FakeElement::put(std::string_view member, const rt::Variant& value) {
  return !is_text() && write(rt::ascii_lower(member), value);
}

// Expects a lower-case name and returns false when the write is refused. Names that no branch
// claims end up as attributes.
bool FakeElement::write(const std::string& name, const rt::Variant& value) {
  const std::string text = value.to_text();
  if (name == "innerhtml" || name == "innertext") {
    // Elements that take no content refuse it, as a browser's input or br does.
    if (is_void()) return false;
    if (name == "innerhtml") {
      replace_children(parse_fragment(text));
    } else {
      // The text is not parsed, so "<b>" becomes characters in a text run. Empty text leaves no
      // children at all instead of an empty run.
      replace_children(text.empty() ? std::vector<Ptr>{} : std::vector<Ptr>{FakeElement::text(text)});
    }
    return true;
  }
  if (name == "outerhtml") return replace_with(parse_fragment(text));
  if (name == "outertext") return replace_with({FakeElement::text(text)});
  if (name == "checked" && m_tag == "input") {
    set_checked(value.to_bool());
    return true;
  }
  if (m_tag == "option" && (name == "selected" || name == "text")) {
    if (name == "text") {
      replace_children({FakeElement::text(text)});
    } else if (value.to_bool()) {
      set_attribute("selected", "");
    } else {
      remove_attribute("selected");
    }
    return true;
  }
  if (m_tag == "select" && name == "selectedindex") {
    const std::vector<Ptr> all = options();
    const int n = value.to_int();
    // With two options, -1, 0 and 1 are accepted. The check comes before the old selection is
    // cleared, so a refused index leaves it as it was.
    if (n < -1 || n >= static_cast<int>(all.size())) return false;
    for (const Ptr& option : all) option->remove_attribute("selected");
    if (n >= 0) all[static_cast<std::size_t>(n)]->set_attribute("selected", "");
    return true;
  }
  if (name == "value" && m_tag == "textarea") {
    replace_children({FakeElement::text(text)});
    return true;
  }
  // Without this refusal the write would create an attribute of that name, which would then appear
  // in the markup.
  if (name == "tagname" || name == "style" || name == "all" || name == "options" ||
      name == "length" || name == "contentwindow") {
    return false;
  }
  // The member className and the attribute class share one entry, which is also what the read
  // uses.
  set_attribute(name == "classname" ? "class" : name, text);
  return true;
}

rt::Variant FakeElement::call(std::string_view member, const std::vector<rt::Variant>& args) {
  if (is_text()) return {};
  const std::string name = rt::ascii_lower(member);
  // A click is only counted; no handler runs and no form is submitted by it.
  if (name == "click") {
    ++m_clicks;
    return {};
  }
  if (name == "focus") {
    ++m_focuses;
    return {};
  }
  if (name == "fireevent") {
    if (args.empty()) return rt::Variant(false);
    // The second argument is kept as the event object, or an empty value when only the name was
    // passed.
    m_fired.push_back({args[0].to_text(), args.size() > 1 ? args[1] : rt::Variant()});
    return rt::Variant(true);
  }
  if (name == "submit" && m_tag == "form") {
    ++m_submits;
    return {};
  }
  // Anything that is not a method is read as a property. This includes "submit" on an element
  // other than a form.
  return read(name);
}

rt::Variant FakeElement::default_value() {
  return m_tag == "a" ? rt::Variant(attribute("href")) : rt::Variant();
}

}  // namespace hl
