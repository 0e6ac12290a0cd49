// What an element keeps beside its tag and attributes, made on first use: the state of a
// form control as the browser keeps it apart from its attributes, its style object, the
// window of a frame, and what the page saw happen to it. Private to the page model.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/html/html_node.h"

namespace hl {

namespace html {

// An element's style, read from and written to its style attribute, as a browser's style
// object reflects it. Properties are named in either spelling ("backgroundColor" or
// "background-color"); a value is kept as written.
class Style : public Object {
 public:
  explicit Style(std::weak_ptr<HtmlNode> element) : m_element(std::move(element)) {}

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view member, const rt::Variant& value) override;
  // The property's value as a page text; "" when the element has none.
  static std::string value_of(const HtmlNode& element, std::string_view property);

 protected:
  Answer answer(const std::string& member, const std::vector<rt::Variant>& args) override;

 private:
  std::weak_ptr<HtmlNode> m_element;
};

// The window that a frame or iframe element shows. It has a name but no id, and knows the
// element that hosts it without keeping that element alive.
class FrameWindow : public Object {
 public:
  explicit FrameWindow(std::weak_ptr<HtmlNode> element) : m_element(std::move(element)) {}

 protected:
  Answer answer(const std::string& member, const std::vector<rt::Variant>& args) override;

 private:
  std::weak_ptr<HtmlNode> m_element;
};

}  // namespace html

struct HtmlNode::State {
  // The value and checkedness that the user or a script gave a control; until then they
  // follow the attributes.
  std::optional<std::string> value;
  std::optional<bool> checked;
  std::optional<bool> selected;
  std::shared_ptr<html::Style> style;
  std::shared_ptr<html::FrameWindow> frame_window;
  std::optional<HtmlRect> rect;
  int clicks = 0;
  int focuses = 0;
  int submits = 0;
  bool refuses_submits = false;
  std::vector<FiredEvent> fired;
};

}  // namespace hl
