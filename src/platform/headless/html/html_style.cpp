// An element's style object and a frame's window.
#include <vector>

#include "platform/headless/html/html_node_state.h"
#include "platform/headless/html/html_text.h"

namespace hl::html {

namespace {

struct Declaration {
  std::string property;  // CSS spelling, lower case
  std::string value;
};

// "display: none; background-color: red" as its declarations.
std::vector<Declaration> declarations(std::string_view text) {
  std::vector<Declaration> found;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(at, end - at);
    at = end + 1;
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) continue;
    std::string property = lower(strip_and_collapse(piece.substr(0, colon)));
    std::string value = strip_and_collapse(piece.substr(colon + 1));
    if (!property.empty()) found.push_back({std::move(property), std::move(value)});
  }
  return found;
}

std::string style_text(const std::vector<Declaration>& list) {
  std::string out;
  for (const Declaration& d : list) {
    if (!out.empty()) out += ' ';
    out += d.property + ": " + d.value + ";";
  }
  return out;
}

// A script spelling ("backgroundColor") in CSS spelling ("background-color"); a CSS
// spelling stays as it is.
std::string css_name(std::string_view member) {
  if (equals_ignoring_case(member, "cssFloat") || equals_ignoring_case(member, "styleFloat")) return "float";
  std::string out;
  for (std::size_t i = 0; i < member.size(); ++i) {
    const char c = member[i];
    if (c >= 'A' && c <= 'Z' && i > 0 && member[i - 1] >= 'a' && member[i - 1] <= 'z') out += '-';
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

// Both spellings compare alike once hyphens and case are left out.
std::string folded(std::string_view name) {
  std::string out;
  for (const char c : lower(css_name(name))) {
    if (c != '-') out += c;
  }
  return out;
}

}  // namespace

std::string Style::value_of(const HtmlNode& element, std::string_view property) {
  const std::string* text = element.attr("style");
  if (text == nullptr) return {};
  const std::string wanted = folded(property);
  std::string value;
  for (const Declaration& d : declarations(*text)) {
    if (folded(d.property) == wanted) value = d.value;  // the last one wins, as in CSS
  }
  return value;
}

rt::Variant Style::get(std::string_view member, const std::vector<rt::Variant>&) {
  const HtmlNode::Ptr element = m_element.lock();
  if (!element) return {};
  if (equals_ignoring_case(member, "cssText")) return rt::Variant(element->attribute("style"));
  return rt::Variant(core_text(value_of(*element, member)));
}

// A write changes the element's style attribute, as the browser reflects it; an empty
// value takes the property out.
bool Style::put(std::string_view member, const rt::Variant& value) {
  const HtmlNode::Ptr element = m_element.lock();
  if (!element) return false;
  const std::string text = page_text(value.to_text());
  if (equals_ignoring_case(member, "cssText")) {
    element->set_attr("style", style_text(declarations(text)));
    return true;
  }
  const std::string* current = element->attr("style");
  std::vector<Declaration> list = declarations(current == nullptr ? std::string_view() : *current);
  const std::string wanted = folded(member);
  std::erase_if(list, [&](const Declaration& d) { return folded(d.property) == wanted; });
  if (!strip_and_collapse(text).empty()) list.push_back({css_name(member), strip_and_collapse(text)});
  element->set_attr("style", style_text(list));
  return true;
}

Answer Style::answer(const std::string& member, const std::vector<rt::Variant>& args) {
  return Answer::of(get(member, args));
}

Answer FrameWindow::answer(const std::string& member, const std::vector<rt::Variant>&) {
  const HtmlNode::Ptr element = m_element.lock();
  if (!element) return Answer::missing();
  if (member == "name") return Answer::of(element->attribute("name"));
  if (member == "frameelement") return Answer::of(rt::Object(element));
  return Answer::missing();
}

}  // namespace hl::html
