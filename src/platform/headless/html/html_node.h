// One node of a headless page: an element, a run of text or a comment, reached late-bound
// by member name as a browser's element is (the members are listed in html_document.h).
//
// The tree is walked without recursion everywhere, its destruction included, so that a
// page of any depth is read, written and freed on the stack of one call.
//
// Texts of the public interface are code page 936, as everywhere in the core; the model's
// own interface below it holds page texts in UTF-8 (see html_text.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/html/html_object.h"

namespace hl {

class HtmlDocument;
class HtmlNode;

namespace html {

class Style;
class FrameWindow;

enum class Namespace { html, svg, math };

// What every node of one tree shares: a counter that moves on with every change of the
// tree's shape or attributes, so that live collections and the page's cached markup know
// when they must be gathered again, and the document the tree belongs to.
struct Tree {
  std::uint64_t version = 0;
  std::weak_ptr<HtmlDocument> document;
};

}  // namespace html

// A rectangle in page coordinates; the model does no layout, so tests give elements their
// places for elementFromPoint.
struct HtmlRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class HtmlNode : public html::Object, public std::enable_shared_from_this<HtmlNode> {
 public:
  using Ptr = std::shared_ptr<HtmlNode>;
  enum class Kind { element, text, comment };
  struct FiredEvent {
    std::string name;
    rt::Variant event;
  };

  // A new element (of the HTML namespace) or text run with a tree of its own; the tag and
  // text are code page 936.
  static Ptr element(std::string_view tag);
  static Ptr text(std::string_view text);
  ~HtmlNode() override;
  HtmlNode(const HtmlNode&) = delete;
  HtmlNode& operator=(const HtmlNode&) = delete;

  Kind kind() const { return m_kind; }
  bool is_element() const { return m_kind == Kind::element; }
  // The tag name as the page serialises it: lower case for HTML elements.
  const std::string& tag() const { return m_name; }
  // A missing attribute reads "". Names compare ignoring ASCII case.
  std::string attribute(std::string_view name) const;
  bool has_attribute(std::string_view name) const;
  void set_attribute(std::string_view name, std::string_view value);
  void remove_attribute(std::string_view name);

  Ptr parent() const;
  const std::vector<Ptr>& children() const { return m_children; }
  void append(Ptr child);
  // The elements below this one in document order.
  std::vector<Ptr> descendants() const;

  // What innerHTML, outerHTML and innerText read.
  std::string inner_html() const;
  std::string outer_html() const;
  std::string inner_text() const;

  void set_rect(HtmlRect rect);
  std::optional<HtmlRect> rect() const;
  // A style property (CSS or script spelling) as the element's style attribute gives it.
  std::string style(std::string_view property) const;

  // What the page saw happen to the element.
  int clicks() const;
  int focuses() const;
  int submits() const;
  std::vector<FiredEvent> fired() const;
  // The form's submit fails from now on, as a browser refuses a submission that its
  // security zone forbids.
  void refuse_submits_for_testing(bool refuse = true);

  // rt::ObjectImpl: an anchor's value is its address, as a browser gives it.
  rt::Variant default_value() override;

  // The model's own interface, in page texts (UTF-8).
  struct Attribute {
    std::string name;  // as the parser gives it: lower case for HTML elements
    std::string value;
  };
  static Ptr make(Kind kind, std::string name, html::Namespace ns, std::shared_ptr<html::Tree> tree);
  // Only make and the two factories above construct nodes; the key keeps it so while
  // letting std::make_shared put node and count in one block.
  class Key {
    friend class HtmlNode;
    Key() = default;
  };
  HtmlNode(Key, Kind kind, std::string name, html::Namespace ns, std::shared_ptr<html::Tree> tree);
  html::Namespace space() const { return m_ns; }
  // Whether this is the HTML element of the tag (lower case).
  bool is(std::string_view tag) const {
    return m_kind == Kind::element && m_ns == html::Namespace::html && m_name == tag;
  }
  // The text of a text run or comment.
  const std::string& data() const { return m_name; }
  HtmlNode* parent_node() const { return m_parent; }
  const std::vector<Attribute>& attributes() const { return m_attributes; }
  const std::string* attr(std::string_view name) const;
  void set_attr(std::string_view name, std::string value);
  void remove_attr(std::string_view name);
  // What the parser gives a node it is still building: no version moves, since no one
  // can have seen the page yet.
  void set_parsed_attr(std::string name, std::string value) {
    m_attributes.push_back({std::move(name), std::move(value)});
  }
  void append_parsed(Ptr child);
  void reserve_children(std::size_t count) { m_children.reserve(count); }
  void replace_children(std::vector<Ptr> nodes);
  // Puts the nodes where this node stands in its parent; false when it has none.
  bool replace_with(std::vector<Ptr> nodes);
  const std::shared_ptr<html::Tree>& tree() const { return m_tree; }
  std::shared_ptr<HtmlDocument> document() const { return m_tree->document.lock(); }
  // Records that the tree changed.
  void changed() const { ++m_tree->version; }
  std::string inner_html_u8() const;
  std::string outer_html_u8() const;
  std::string inner_text_u8() const;
  std::string text_content_u8() const;

  // Form controls as the browser keeps them (html_controls.cpp).
  std::string input_type() const;
  HtmlNode* form_owner() const;
  std::string value_u8() const;
  bool set_value_u8(const std::string& value);
  bool checked() const;
  void set_checked(bool checked);
  std::vector<HtmlNode*> options() const;
  int selected_index() const;
  void set_selected_index(int index);
  bool option_selected() const;
  void set_option_selected(bool selected);
  std::shared_ptr<html::FrameWindow> frame_window();

 protected:
  html::Answer answer(const std::string& member, const std::vector<rt::Variant>& args) override;
  bool write(const std::string& member, const rt::Variant& value) override;

 private:
  struct State;

  State& state() const;
  void adopt(HtmlNode& child);
  void detach(HtmlNode& child);

  // Members by kind (html_element.cpp, html_controls.cpp).
  html::Answer read(const std::string& name);
  html::Answer read_control(const std::string& name);
  html::Answer call_method(const std::string& name, const std::vector<rt::Variant>& args);
  bool write_member(const std::string& name, const rt::Variant& value);
  std::optional<bool> write_control(const std::string& name, const rt::Variant& value);
  std::string address_of(std::string_view attribute) const;
  void click();
  bool submit();

  Kind m_kind;
  html::Namespace m_ns;
  std::string m_name;  // the tag of an element, the text of a text run or comment
  std::vector<Attribute> m_attributes;
  HtmlNode* m_parent = nullptr;  // cleared by the parent when it goes
  std::vector<Ptr> m_children;
  std::shared_ptr<html::Tree> m_tree;
  mutable std::unique_ptr<State> m_state;  // made on first use: most nodes never need it
};

namespace html {

// Calls enter for every node below top (not top itself) in document order; when enter
// answers true, the node's children follow and then leave is called for it.
template <typename Enter, typename Leave>
void walk_below(const HtmlNode& top, Enter&& enter, Leave&& leave) {
  struct Frame {
    const HtmlNode* node;
    std::size_t next;
  };
  std::vector<Frame> stack{{&top, 0}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.node->children().size()) {
      const HtmlNode* done = frame.node;
      stack.pop_back();
      if (!stack.empty()) leave(*done);
      continue;
    }
    const HtmlNode* child = frame.node->children()[frame.next++].get();
    if (enter(*child)) stack.push_back({child, 0});
  }
}

template <typename Enter>
void walk_below(const HtmlNode& top, Enter&& enter) {
  walk_below(top, enter, [](const HtmlNode&) {});
}

// The elements below top, in document order.
std::vector<HtmlNode*> elements_below(const HtmlNode& top);

// Elements that take no content and have no end tag.
bool is_void(const HtmlNode& element);

}  // namespace html
}  // namespace hl
