// Form controls as a browser keeps them: an input's value and checkedness apart from its
// attributes, radio groups of one name within one form, the selectedness of a select's
// options and the value a select reads and takes.
#include "platform/headless/html/html_collection.h"
#include "platform/headless/html/html_node_state.h"
#include "platform/headless/html/html_text.h"

namespace hl {

using html::Answer;

namespace {

constexpr std::string_view kInputTypes[] = {
    "hidden", "text",   "search", "tel",    "url",      "email", "password", "date",  "month", "week",
    "time",   "datetime-local", "number", "range", "color", "checkbox", "radio", "file", "submit",
    "image",  "reset",  "button"};

// Inputs whose value is the value attribute itself, which a write sets.
bool value_is_attribute(std::string_view type) {
  return type == "hidden" || type == "submit" || type == "image" || type == "reset" || type == "button" ||
         type == "checkbox" || type == "radio";
}

// Line breaks cannot stand in a one-line text box; the browser drops them.
std::string without_line_breaks(std::string value) {
  std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
  return value;
}

bool is_select_one(const HtmlNode& select) { return select.attr("multiple") == nullptr; }

}  // namespace

std::string HtmlNode::input_type() const {
  const std::string* written = attr("type");
  if (written == nullptr) return "text";
  const std::string type = html::lower(*written);
  for (std::string_view known : kInputTypes) {
    if (known == type) return type;
  }
  return "text";  // an unknown type is a text box
}

HtmlNode* HtmlNode::form_owner() const {
  for (HtmlNode* up = m_parent; up != nullptr; up = up->m_parent) {
    if (up->is("form")) return up;
  }
  return nullptr;
}

std::string HtmlNode::value_u8() const {
  if (is("input")) {
    const std::string type = input_type();
    const std::string* written = attr("value");
    if (value_is_attribute(type)) {
      if (written != nullptr) return *written;
      return type == "checkbox" || type == "radio" ? "on" : "";
    }
    if (type == "file") return m_state && m_state->value ? *m_state->value : std::string();
    if (m_state && m_state->value) return *m_state->value;
    return written == nullptr ? std::string() : without_line_breaks(*written);
  }
  if (is("textarea")) return m_state && m_state->value ? *m_state->value : text_content_u8();
  if (is("option")) {
    const std::string* written = attr("value");
    return written != nullptr ? *written : html::strip_and_collapse(text_content_u8());
  }
  if (is("select")) {
    const int at = selected_index();
    return at < 0 ? std::string() : options()[static_cast<std::size_t>(at)]->value_u8();
  }
  const std::string* written = attr("value");
  return written == nullptr ? std::string() : *written;
}

bool HtmlNode::set_value_u8(const std::string& value) {
  if (is("input")) {
    const std::string type = input_type();
    if (value_is_attribute(type)) {
      set_attr("value", value);
      return true;
    }
    // A script may only clear a file box: the browser refuses to pick a file for it.
    if (type == "file") return value.empty();
    state().value = type == "text" || type == "search" || type == "tel" || type == "password"
                        ? without_line_breaks(value)
                        : value;
    return true;
  }
  if (is("textarea")) {
    state().value = value;
    return true;
  }
  if (is("select")) {
    // The first option of that value is selected, every other one is not; with none of
    // that value nothing is selected.
    bool found = false;
    for (HtmlNode* option : options()) {
      const bool match = !found && option->value_u8() == value;
      found = found || match;
      option->state().selected = match;
    }
    return true;
  }
  set_attr("value", value);
  return true;
}

bool HtmlNode::checked() const {
  if (m_state && m_state->checked) return *m_state->checked;
  return attr("checked") != nullptr;
}

void HtmlNode::set_checked(bool checked) {
  state().checked = checked;
  if (!checked || input_type() != "radio") return;
  const std::string* group = attr("name");
  if (group == nullptr || group->empty()) return;
  // The group is every radio button of that name with the same form, or with no form,
  // in the same page.
  const HtmlNode* form = form_owner();
  const HtmlNode* top = this;
  while (top->m_parent != nullptr) top = top->m_parent;
  for (HtmlNode* other : html::elements_below(*top)) {
    if (other == this || !other->is("input") || other->input_type() != "radio") continue;
    const std::string* name = other->attr("name");
    if (name != nullptr && *name == *group && other->form_owner() == form) other->state().checked = false;
  }
}

// The options of a select: its option children and those of its option groups.
std::vector<HtmlNode*> HtmlNode::options() const {
  std::vector<HtmlNode*> found;
  for (const Ptr& child : m_children) {
    if (child->is("option")) found.push_back(child.get());
    if (!child->is("optgroup")) continue;
    for (const Ptr& grandchild : child->m_children) {
      if (grandchild->is("option")) found.push_back(grandchild.get());
    }
  }
  return found;
}

// Until something selects an option, the options selected in the markup are; a list
// that selects one option shows its first when the markup selects none, and its last
// selected when the markup selects several.
int HtmlNode::selected_index() const {
  const std::vector<HtmlNode*> all = options();
  int last = -1;
  bool any_set = false;
  for (std::size_t i = 0; i < all.size(); ++i) {
    any_set = any_set || (all[i]->m_state && all[i]->m_state->selected);
    if (all[i]->option_selected()) {
      if (!is_select_one(*this)) return static_cast<int>(i);
      last = static_cast<int>(i);
    }
  }
  if (last < 0 && !any_set && is_select_one(*this)) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i]->attr("disabled") == nullptr) return static_cast<int>(i);
    }
  }
  return last;
}

void HtmlNode::set_selected_index(int index) {
  const std::vector<HtmlNode*> all = options();
  for (std::size_t i = 0; i < all.size(); ++i) all[i]->state().selected = static_cast<int>(i) == index;
}

bool HtmlNode::option_selected() const {
  if (m_state && m_state->selected) return *m_state->selected;
  return attr("selected") != nullptr;
}

void HtmlNode::set_option_selected(bool selected) {
  HtmlNode* select = m_parent != nullptr && m_parent->is("optgroup") ? m_parent->m_parent : m_parent;
  if (selected && select != nullptr && select->is("select") && is_select_one(*select)) {
    for (HtmlNode* option : select->options()) option->state().selected = false;
  }
  state().selected = selected;
}

Answer HtmlNode::read_control(const std::string& name) {
  const bool input = is("input");
  if (name == "value" && (input || is("textarea") || is("option") || is("select") || is("button") || is("param") ||
                          is("li") || is("data"))) {
    return Answer::of(html::core_text(value_u8()));
  }
  if (name == "type") {
    if (input) return Answer::of(input_type());
    if (is("button")) {
      const std::string type = html::lower(attribute("type"));
      return Answer::of(type == "reset" || type == "button" ? type : "submit");
    }
    if (is("select")) return Answer::of(is_select_one(*this) ? "select-one" : "select-multiple");
    if (is("textarea")) return Answer::of("textarea");
  }
  if (input && name == "checked") return Answer::of(checked());
  if (input && name == "defaultchecked") return Answer::of(attr("checked") != nullptr);
  if ((input || is("textarea")) && name == "defaultvalue") {
    return Answer::of(input ? attribute("value") : html::core_text(text_content_u8()));
  }
  if (name == "form" && (input || is("select") || is("textarea") || is("button") || is("fieldset"))) {
    HtmlNode* form = form_owner();
    return Answer::of(form != nullptr ? rt::Variant(rt::Object(form->shared_from_this())) : rt::Variant(rt::Null{}));
  }
  if (is("option")) {
    if (name == "selected") {
      HtmlNode* select = m_parent != nullptr && m_parent->is("optgroup") ? m_parent->m_parent : m_parent;
      if (select != nullptr && select->is("select") && is_select_one(*select)) {
        const std::vector<HtmlNode*> all = select->options();
        const int at = select->selected_index();
        return Answer::of(at >= 0 && all[static_cast<std::size_t>(at)] == this);
      }
      return Answer::of(option_selected());
    }
    if (name == "defaultselected") return Answer::of(attr("selected") != nullptr);
    if (name == "text") return Answer::of(html::core_text(html::strip_and_collapse(text_content_u8())));
    if (name == "index") {
      HtmlNode* select = m_parent != nullptr && m_parent->is("optgroup") ? m_parent->m_parent : m_parent;
      if (select == nullptr || !select->is("select")) return Answer::of(std::int32_t{0});
      const std::vector<HtmlNode*> all = select->options();
      for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == this) return Answer::of(static_cast<std::int32_t>(i));
      }
    }
  }
  if (is("select")) {
    if (name == "options") {
      const HtmlNode* self = this;
      return Answer::of(html::Collection::of({shared_from_this(), [self] { return self->tree().get(); },
                                              [self](std::vector<HtmlNode*>& out) { out = self->options(); }}));
    }
    if (name == "selectedindex") return Answer::of(static_cast<std::int32_t>(selected_index()));
    if (name == "length") return Answer::of(static_cast<std::int32_t>(options().size()));
  }
  return Answer::missing();
}

// nullopt when the member is not one of a control's.
std::optional<bool> HtmlNode::write_control(const std::string& name, const rt::Variant& value) {
  const bool input = is("input");
  const std::string text = html::page_text(value.to_text());
  if (name == "value" && (input || is("textarea") || is("select") || is("option") || is("button"))) {
    return set_value_u8(text);
  }
  if (name == "checked" && input) {
    set_checked(value.to_bool());
    return true;
  }
  if (name == "defaultvalue" && (input || is("textarea"))) {
    if (input) {
      set_attr("value", text);
    } else {
      replace_children({make(Kind::text, text, html::Namespace::html, m_tree)});
    }
    return true;
  }
  if (is("option")) {
    if (name == "selected") {
      set_option_selected(value.to_bool());
      return true;
    }
    if (name == "text") {
      replace_children({make(Kind::text, text, html::Namespace::html, m_tree)});
      return true;
    }
  }
  if (is("select") && name == "selectedindex") {
    // An index outside the options selects none of them, as the browser takes it.
    set_selected_index(value.to_int());
    return true;
  }
  if (name == "type" && (is("select") || is("textarea"))) return false;
  return std::nullopt;
}

}  // namespace hl
