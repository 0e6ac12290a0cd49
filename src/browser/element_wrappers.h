// Small wrappers over parts of a page: the elements that share one name (a group of radio
// buttons or check boxes) and one select element with its options. The page document
// hands each caller its own copy; a copy holds its own references to the same page
// objects, and the wrappers do not watch the page, so they answer whatever the held
// objects report at the moment of the call.
//
// Positions given to the methods are 1-based; the page is asked for index position - 1.
// No method tests its position or whether anything is attached: on an empty holder reads
// give empty values and writes fail, and a position outside the list reads the page's
// answer for it, which leaves the page unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/variant.h"

namespace tav {

// Each class declares its operations in the order of its operation table: destroy and
// copy (the generated destructor and copy constructor), then the class's own.

// The elements that the page answers for one name.
class NamedElementGroup {
 public:
  NamedElementGroup() = default;

  // Keeps a reference to the collection, letting go of the one held before.
  void attach(const rt::Object& collection) { m_collection = collection; }
  // The collection's "length", truncated to an integer.
  int count() const;
  // Whether item n's "checked" reads as the automation true value, -1.
  bool is_ticked(int n) const;
  void tick(int n);
  void untick(int n);
  // Item n's "value" as text.
  std::string value_of(int n) const;

  const rt::Object& collection() const { return m_collection; }

 private:
  // The items are read as the collection's "item" property with the index.
  rt::Object item(int n) const;

  rt::Object m_collection;
};

// The same group under a second name, for callers that ask for it by that name.
class NamedElementGroupTwin : public NamedElementGroup {};

// One select element and its "options" collection.
class SelectBox {
 public:
  SelectBox() = default;

  // Keeps the element and its "options"; an empty element leaves both empty.
  void attach(const rt::Object& element);
  int option_count() const;
  std::string get_option_text(int n) const;
  bool set_option_text(int n, std::string_view text);
  std::string get_option_value(int n) const;
  bool set_option_value(int n, std::string_view value);
  // The element's "selectedIndex" as it gives it: 0-based, -1 when nothing is selected.
  int get_selected_index() const;
  // Selects option n (1-based, unlike get_selected_index's answer).
  bool set_selected_index(int n);

  const rt::Object& element() const { return m_element; }
  const rt::Object& options() const { return m_options; }

 private:
  // The options are fetched with the collection's "item" method and the index.
  rt::Object option(int n) const;

  rt::Object m_element;
  rt::Object m_options;
};

// The page's index for a 1-based position, as the number passed to "item". It is worked
// out in floating point so that no position overflows the integer range.
inline rt::Variant page_index(int position) { return rt::Variant(static_cast<double>(position) - 1.0); }

}  // namespace tav
