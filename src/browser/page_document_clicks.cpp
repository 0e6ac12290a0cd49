// Acting on the attached page as a user would: clicking links and input buttons, reading
// and replacing the selection, silencing the page's script dialogs; and two services
// beside the page: collecting the document windows below a window, opening a target
// through the shell.
#include <array>

#include "browser/page_document.h"
#include "runtime/services.h"
#include "runtime/text.h"

namespace tav {

namespace {

// Search modes of the two click operations; modes 0 and 1 go through find_element.
constexpr int kClickById = 0;
constexpr int kClickByName = 1;
constexpr int kClickByPosition = 2;
constexpr int kClickByText = 3;
constexpr int kClickByAddress = 4;

// Each script defines a page function of a dialog's name whose body returns at once.
constexpr std::array<std::string_view, 4> kSilencingScripts = {
    "function alert(){return;}",
    "function confirm(){return;}",
    "function prompt(){return;}",
    "function showModalDialog(){return;}",
};
constexpr std::string_view kSilencingEngine = "JScript";

bool fits(std::string_view text, std::string_view key, bool exact) {
  return exact ? text == key : rt::find_text(text, key, 1, true) > 0;
}

bool is_button_like(std::string_view kind) {
  return kind == "submit" || kind == "button" || kind == "reset" || kind == "image";
}

// Modes 0 and 1 click the element found by id or name, whatever its tag.
bool click_found_element(const PageDocument& page, std::string_view key, int mode) {
  const rt::Object element = page.find_element(key, mode);
  if (element.empty()) return false;
  element.call("click");
  return true;
}

}  // namespace

bool PageDocument::click_link(std::string_view key, int mode, bool exact) {
  if (mode == kClickById || mode == kClickByName) return click_found_element(*this, key, mode);
  if (mode != kClickByPosition && mode != kClickByText && mode != kClickByAddress) return false;
  const rt::Object links = get_elements_by_tag("a");
  const int position = rt::text_to_int(key);
  const int n = links.get("length").to_int();
  for (int i = 1; i <= n; ++i) {
    const rt::Object link = links.call("item", {page_index(i)}).to_object();
    const bool passes = mode == kClickByPosition ? i == position
                        : mode == kClickByText   ? fits(link.get("innerText").to_text(), key, exact)
                                                 : fits(link.get("href").to_text(), key, exact);
    if (passes) {
      link.call("click");
      return true;
    }
  }
  return false;
}

bool PageDocument::click_input_button(std::string_view key, int mode, bool exact) {
  if (mode == kClickById || mode == kClickByName) return click_found_element(*this, key, mode);
  if (mode != kClickByPosition && mode != kClickByText && mode != kClickByAddress) return false;
  const rt::Object inputs = get_elements_by_tag("input");
  const int position = rt::text_to_int(key);
  int buttons_seen = 0;
  const int n = inputs.get("length").to_int();
  for (int i = 1; i <= n; ++i) {
    const rt::Object input = inputs.call("item", {page_index(i)}).to_object();
    const std::string kind = rt::ascii_lower(input.get("type").to_text());
    bool passes = false;
    if (mode == kClickByPosition) {
      if (is_button_like(kind)) passes = ++buttons_seen == position;
    } else if (mode == kClickByText) {
      passes = is_button_like(kind) && fits(input.get("value").to_text(), key, exact);
    } else {
      passes = kind == "image" && fits(input.get("src").to_text(), key, exact);
    }
    if (passes) {
      input.call("click");
      return true;
    }
  }
  return false;
}

void PageDocument::suppress_script_dialogs() {
  const rt::Object window = m_document.get("parentWindow").to_object();
  for (std::string_view script : kSilencingScripts) {
    window.call("execScript", {rt::Variant(script), rt::Variant(kSilencingEngine)});
  }
}

bool PageDocument::collect_ie_server_windows(rt::WindowHandle parent,
                                             std::vector<rt::WindowHandle>& handles) const {
  // Handles are unsigned: only 0 ends the list of children.
  for (rt::WindowHandle child = m_desktop->next_child(parent, 0); child != 0;
       child = m_desktop->next_child(parent, child)) {
    if (m_desktop->class_name(child, kClassNameLimit) == kIeServerClass) handles.push_back(child);
    collect_ie_server_windows(child, handles);
  }
  return !handles.empty();
}

void PageDocument::shell_open(std::string_view target) {
  if (m_shell != nullptr) m_shell->open_address(target);
}

std::string PageDocument::get_selection_text(int kind) const {
  const rt::Object range = m_document.get("selection").to_object().call("createRange").to_object();
  if (range.empty()) return {};
  return range.get(kind > 0 ? "htmlText" : "Text").to_text();
}

void PageDocument::paste_html_at_selection(std::string_view html) {
  const rt::Object range = m_document.get("selection").to_object().call("createRange").to_object();
  range.call("pasteHTML", {rt::Variant(html)});
}

}  // namespace tav
