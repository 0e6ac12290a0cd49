// Single elements of the attached page: look-ups by id, name, point or select box, their
// values, markup and texts, events, focus and visibility, and the wrappers over
// same-named elements.
#include "browser/page_document.h"
#include "runtime/text.h"

namespace tav {

namespace {

// Search modes of the element look-ups; find_element treats every mode but by_name as
// by_id. get_select_box gives 0 and 1 the other way round.
constexpr int kFindByName = 1;
constexpr int kSelectByName = 0;
constexpr int kSelectById = 1;
constexpr int kSelectByPosition = 2;

// The first select element whose member, lower-cased, equals the lowered key.
rt::Object first_select_with(const rt::Object& selects, std::string_view member, const std::string& key) {
  const int n = selects.get("length").to_int();
  for (int i = 1; i <= n; ++i) {
    rt::Object candidate = selects.call("item", {page_index(i)}).to_object();
    if (rt::ascii_lower(candidate.get(member).to_text()) == key) return candidate;
  }
  return {};
}

}  // namespace

bool PageDocument::set_element_value(std::string_view key, int mode, std::string_view value) {
  return find_element(key, mode).put("value", rt::Variant(value));
}

std::string PageDocument::get_element_value(std::string_view key, int mode) const {
  return find_element(key, mode).get("value").to_text();
}

NamedElementGroup PageDocument::get_named_group(std::string_view name) const {
  NamedElementGroup group;
  group.attach(m_document.call("getElementsByName", {rt::Variant(name)}).to_object());
  return group;
}

NamedElementGroupTwin PageDocument::get_named_group_twin(std::string_view name) const {
  NamedElementGroupTwin group;
  group.attach(m_document.call("getElementsByName", {rt::Variant(name)}).to_object());
  return group;
}

SelectBox PageDocument::get_select_box(std::string_view key, int mode) const {
  const std::string lowered = rt::ascii_lower(key);
  const rt::Object selects = m_document.get("body")
                                 .to_object()
                                 .get("all")
                                 .to_object()
                                 .call("tags", {rt::Variant("select")})
                                 .to_object();
  rt::Object found;
  if (mode == kSelectByName) {
    found = first_select_with(selects, "name", lowered);
  } else if (mode == kSelectById) {
    found = first_select_with(selects, "id", lowered);
  } else if (mode == kSelectByPosition) {
    const int position = rt::text_to_int(lowered);
    if (position >= 1 && position <= selects.get("length").to_int()) {
      found = selects.call("item", {page_index(position)}).to_object();
    }
  }
  SelectBox box;
  box.attach(found);
  return box;
}

rt::Object PageDocument::find_element(std::string_view key, int mode) const {
  if (mode == kFindByName) {
    const rt::Object named = m_document.call("getElementsByName", {rt::Variant(key)}).to_object();
    return named.call("item").to_object();
  }
  return m_document.call("getElementById", {rt::Variant(key)}).to_object();
}

rt::Object PageDocument::element_at_point(int x, int y) const {
  return m_document.call("elementFromPoint", {rt::Variant(std::int32_t{x}), rt::Variant(std::int32_t{y})})
      .to_object();
}

std::string PageDocument::get_inner_html(const rt::Object& element) {
  return element.get("innerHTML").to_text();
}

std::string PageDocument::get_inner_text(const rt::Object& element) {
  return element.get("innerText").to_text();
}

std::string PageDocument::get_outer_html(const rt::Object& element) {
  return element.get("outerHTML").to_text();
}

std::string PageDocument::get_outer_text(const rt::Object& element) {
  return element.get("outerText").to_text();
}

bool PageDocument::fire_event(const rt::Object& element, std::string_view event_name) {
  const rt::Variant event = element.get(event_name);
  return element.call("FireEvent", {rt::Variant(event_name), event}).to_bool();
}

bool PageDocument::set_inner_html(const rt::Object& element, std::string_view text) {
  return element.put("innerHTML", rt::Variant(text));
}

bool PageDocument::set_inner_text(const rt::Object& element, std::string_view text) {
  return element.put("innerText", rt::Variant(text));
}

bool PageDocument::set_outer_html(const rt::Object& element, std::string_view text) {
  return element.put("outerHTML", rt::Variant(text));
}

bool PageDocument::set_outer_text(const rt::Object& element, std::string_view text) {
  return element.put("outerText", rt::Variant(text));
}

void PageDocument::focus_element(const rt::Object& element) { element.call("focus"); }

bool PageDocument::show_element(const rt::Object& element, bool show) {
  if (rt::ascii_lower(element.get("tagName").to_text()) == "input") {
    return element.put("type", rt::Variant(show ? "text" : "hidden"));
  }
  const rt::Object style = element.get("style").to_object();
  return style.put("display", rt::Variant(show ? "block" : "none"));
}

}  // namespace tav
