#include "browser/element_wrappers.h"

#include <cmath>

namespace tav {

namespace {

// The automation true value, and how near to it "checked" must read to count as ticked.
constexpr double kAutomationTrue = -1.0;
constexpr double kTickedTolerance = 1e-7;

}  // namespace

int NamedElementGroup::count() const { return m_collection.get("length").to_int(); }

rt::Object NamedElementGroup::item(int n) const {
  return m_collection.get("item", {page_index(n)}).to_object();
}

bool NamedElementGroup::is_ticked(int n) const {
  const double checked = item(n).get("checked").to_double();
  return std::fabs(checked - kAutomationTrue) < kTickedTolerance;
}

void NamedElementGroup::tick(int n) { item(n).put("checked", rt::Variant(std::int32_t{1})); }

void NamedElementGroup::untick(int n) { item(n).put("checked", rt::Variant(std::int32_t{0})); }

std::string NamedElementGroup::value_of(int n) const { return item(n).get("value").to_text(); }

void SelectBox::attach(const rt::Object& element) {
  m_element = element;
  m_options = m_element.get("options").to_object();
}

rt::Object SelectBox::option(int n) const {
  return m_options.call("item", {page_index(n)}).to_object();
}

int SelectBox::option_count() const { return m_options.get("length").to_int(); }

std::string SelectBox::get_option_text(int n) const { return option(n).get("text").to_text(); }

bool SelectBox::set_option_text(int n, std::string_view text) {
  return option(n).put("text", rt::Variant(text));
}

std::string SelectBox::get_option_value(int n) const { return option(n).get("value").to_text(); }

bool SelectBox::set_option_value(int n, std::string_view value) {
  return option(n).put("value", rt::Variant(value));
}

int SelectBox::get_selected_index() const { return m_element.get("selectedIndex").to_int(); }

bool SelectBox::set_selected_index(int n) { return m_element.put("selectedIndex", page_index(n)); }

}  // namespace tav
