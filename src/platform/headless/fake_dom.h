// A small HTML document model for the page operations that reach single elements,
// collections, frames, forms, the page's window, pop-ups and the selection. It is built
// from a piece of markup (or by hand through the element API) and reached late-bound by
// member name, as a browser's document is; tests read back what the operations did
// through the inspection members below.
//
// Member names are compared ignoring ASCII case. A read of a member that a node lacks
// gives an empty value, a call of one does nothing. A read with arguments of a document
// method calls it, and a call of a property reads it, as a browser's automation answers
// both ways.
//
// Document: documentElement, body, all, forms, frames, getElementById (the first element
// whose id equals the key exactly), getElementsByName, getElementsByTagName ("*" for all),
// elementFromPoint (the last element in document order whose rectangle holds the point),
// parentWindow, selection, location and URL (the address as text), title.
// Element: tagName (upper case), id, name, className, value, type, checked, selected,
// text, index, options, selectedIndex, length, href, src, innerHTML, innerText, outerHTML,
// outerText, style, all, contentWindow, any attribute by its name; the methods click,
// focus, fireEvent, submit (forms only). Writes of unknown members set an attribute.
// Collection: length, item (by 0-based index, by id or name, or with no argument the
// first item), tags.
// Window: navigate, execScript (a JScript script "function alert(){return;}" and the
// like silences that dialog function), alert, confirm, prompt, showModalDialog,
// createPopup, document. Frame window: name, frameElement. Pop-up: document, show, hide,
// isOpen. Selection: type, createRange, empty; range: text, htmlText, pasteHTML.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/variant.h"

namespace hl {

struct FakeRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class FakeStyle;
class FakeFrameWindow;

// One node of a page: an element, or a run of text (tag "#text").
class FakeElement : public rt::ObjectImpl, public std::enable_shared_from_this<FakeElement> {
 public:
  using Ptr = std::shared_ptr<FakeElement>;
  static Ptr element(std::string_view tag);
  static Ptr text(std::string_view text);
  ~FakeElement() override;

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view member, const rt::Variant& value) override;
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override;
  // An anchor's value is its address, as a browser gives it; other elements have none.
  rt::Variant default_value() override;

  bool is_text() const { return m_tag == "#text"; }
  const std::string& tag() const { return m_tag; }  // lower case
  // Attribute names are kept in lower case; a missing attribute reads "".
  std::string attribute(std::string_view name) const;
  bool has_attribute(std::string_view name) const;
  void set_attribute(std::string_view name, std::string_view value);
  void remove_attribute(std::string_view name);

  Ptr parent() const { return m_parent.lock(); }
  const std::vector<Ptr>& children() const { return m_children; }
  void append(Ptr child);
  void replace_children(std::vector<Ptr> nodes);
  // Puts the nodes where this node stands in its parent; false when it has none.
  bool replace_with(std::vector<Ptr> nodes);
  // The elements below this one in document order (text runs left out).
  std::vector<Ptr> descendants() const;

  std::string inner_html() const;
  std::string outer_html() const;
  std::string inner_text() const;

  void set_rect(FakeRect rect) { m_rect = rect; }
  const std::optional<FakeRect>& rect() const { return m_rect; }
  // A style property as last written, "" when never written.
  std::string style(std::string_view property) const;

  struct FiredEvent {
    std::string name;
    rt::Variant event;
  };
  int clicks() const { return m_clicks; }
  int focuses() const { return m_focuses; }
  int submits() const { return m_submits; }
  const std::vector<FiredEvent>& fired() const { return m_fired; }

 private:
  explicit FakeElement(std::string tag);
  rt::Variant read(const std::string& name);
  bool write(const std::string& name, const rt::Variant& value);
  bool is_void() const;
  std::vector<Ptr> options() const;
  int selected_index() const;
  void set_checked(bool checked);
  std::shared_ptr<FakeFrameWindow> frame_window();

  std::string m_tag;
  std::string m_text;  // the text of a text run
  std::vector<std::pair<std::string, std::string>> m_attributes;
  std::weak_ptr<FakeElement> m_parent;
  std::vector<Ptr> m_children;
  std::optional<FakeRect> m_rect;
  std::shared_ptr<FakeStyle> m_style;
  std::shared_ptr<FakeFrameWindow> m_frame_window;
  int m_clicks = 0;
  int m_focuses = 0;
  int m_submits = 0;
  std::vector<FiredEvent> m_fired;
};

// The nodes of a piece of markup, in order. Void elements (input, br, img, frame, ...)
// take no content; an end tag closes the nearest open element of its name and is
// ignored when none is open; comments and declarations are skipped; entities stay as
// they are written.
std::vector<FakeElement::Ptr> parse_fragment(std::string_view markup);
bool is_void_tag(std::string_view tag);

// A live list: the source is asked again at every access, so the list follows the page.
class FakeCollection : public rt::ObjectImpl {
 public:
  using Source = std::function<std::vector<rt::Object>()>;
  explicit FakeCollection(Source source) : m_source(std::move(source)) {}
  static rt::Object of_elements(std::function<std::vector<FakeElement::Ptr>()> source);

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    return get(member, args);
  }

 private:
  rt::Variant item(const std::vector<rt::Variant>& args) const;
  Source m_source;
};

class FakeDom;

class FakePopup : public rt::ObjectImpl {
 public:
  FakePopup();
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override;

  const std::shared_ptr<FakeDom>& document() const { return m_document; }
  bool shown() const { return m_shown; }
  // The place of the last show: x, y, width and height.
  const std::vector<int>& place() const { return m_place; }
  // The anchor of the last show, when one was passed.
  const std::optional<rt::Object>& anchor() const { return m_anchor; }

 private:
  std::shared_ptr<FakeDom> m_document;
  bool m_shown = false;
  std::vector<int> m_place;
  std::optional<rt::Object> m_anchor;
};

// The page's window ("parentWindow").
class FakeWindow : public rt::ObjectImpl {
 public:
  struct Script {
    std::string code;
    std::string language;
  };
  explicit FakeWindow(std::weak_ptr<FakeDom> document) : m_document(std::move(document)) {}

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override;

  const std::vector<std::string>& navigations() const { return m_navigations; }
  const std::vector<Script>& scripts() const { return m_scripts; }
  // Each dialog that showed, as its function name, ": " and its first argument.
  const std::vector<std::string>& dialogs() const { return m_dialogs; }
  const std::vector<std::shared_ptr<FakePopup>>& popups() const { return m_popups; }
  bool silenced(std::string_view function) const { return m_silenced.count(std::string(function)) != 0; }

 private:
  void run_script(const std::string& code, const std::string& language);

  std::weak_ptr<FakeDom> m_document;
  std::vector<std::string> m_navigations;
  std::vector<Script> m_scripts;
  std::vector<std::string> m_dialogs;
  std::vector<std::shared_ptr<FakePopup>> m_popups;
  std::set<std::string> m_silenced;
};

class FakeDom : public rt::ObjectImpl, public std::enable_shared_from_this<FakeDom> {
 public:
  // The page of the markup; markup without an html element is put into one.
  static std::shared_ptr<FakeDom> parse(std::string_view markup, std::string_view address = {});

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override;

  const FakeElement::Ptr& root() const { return m_root; }
  FakeElement::Ptr body() const;
  // The root and every element below it, in document order.
  std::vector<FakeElement::Ptr> elements() const;
  FakeElement::Ptr element_by_id(std::string_view id) const;
  const std::string& address() const { return m_address; }
  void set_address(std::string address) { m_address = std::move(address); }
  FakeWindow& window() { return *m_window; }

  // The whole content of the element becomes the page's selection; nullptr selects
  // nothing, and a page without a selection answers no range.
  void select(const FakeElement::Ptr& element) { m_selected = element; }
  FakeElement::Ptr selected() const { return m_selected.lock(); }

 private:
  FakeDom() = default;
  rt::Variant element_from_point(const std::vector<rt::Variant>& args) const;
  // A live collection of the page's elements that keep answers true for.
  rt::Object elements_where(std::function<bool(const FakeElement&)> keep) const;

  FakeElement::Ptr m_root;
  std::string m_address;
  std::shared_ptr<FakeWindow> m_window;
  std::weak_ptr<FakeElement> m_selected;
};

}  // namespace hl
