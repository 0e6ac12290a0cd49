// The HTML document of one page that a browser window shows, reached late-bound by
// member name. The page scan binds one object to each browser window in turn, reads the
// page's markup and address, and replaces a blocked page.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/variant.h"
#include "runtime/window.h"

namespace tav {

// The class's operations in the order of its operation table: destroy and copy first,
// then the class's own operations in declaration order. Only the operations that the page
// scan relies on are built so far; the rest keep their slots.
enum class PageDocumentSlot : int {
  destroy = 1,
  copy,
  attach,
  attach_to_window,
  find_ie_server_window,
  read_property,
  click_link,
  click_input_button,
  set_element_value,
  get_element_value,
  suppress_script_dialogs,
  collect_ie_server_windows,
  shell_open,
  get_selection_text,
  paste_html_at_selection,
  get_named_group,
  get_named_group_twin,
  get_select_box,
  find_element,
  element_at_point,
  get_inner_html,
  get_inner_text,
  get_outer_html,
  get_outer_text,
  frame_count,
  get_frame,
  get_frame_element,
  navigate,
  write_page,
  exec_script,
  fire_event,
  set_inner_html,
  set_inner_text,
  set_outer_html,
  set_outer_text,
  focus_element,
  show_element,
  read_property_with_argument,
  get_form,
  submit_form,
  show_popup,
  hide_popup,
  colour_to_hex,
  get_elements_by_tag,
};

inline constexpr std::array<std::string_view, 44> kPageDocumentSlotNames = {
    "destroy",
    "copy",
    "attach",
    "attach_to_window",
    "find_ie_server_window",
    "read_property",
    "click_link",
    "click_input_button",
    "set_element_value",
    "get_element_value",
    "suppress_script_dialogs",
    "collect_ie_server_windows",
    "shell_open",
    "get_selection_text",
    "paste_html_at_selection",
    "get_named_group",
    "get_named_group_twin",
    "get_select_box",
    "find_element",
    "element_at_point",
    "get_inner_html",
    "get_inner_text",
    "get_outer_html",
    "get_outer_text",
    "frame_count",
    "get_frame",
    "get_frame_element",
    "navigate",
    "write_page",
    "exec_script",
    "fire_event",
    "set_inner_html",
    "set_inner_text",
    "set_outer_html",
    "set_outer_text",
    "focus_element",
    "show_element",
    "read_property_with_argument",
    "get_form",
    "submit_form",
    "show_popup",
    "hide_popup",
    "colour_to_hex",
    "get_elements_by_tag",
};

inline constexpr std::string_view slot_name(PageDocumentSlot slot) {
  return kPageDocumentSlotNames[static_cast<std::size_t>(slot) - 1];
}

class PageDocument {
 public:
  // The browser's document window class and the message that asks it for its document.
  static constexpr std::string_view kIeServerClass = "Internet Explorer_Server";
  static constexpr std::string_view kGetObjectMessage = "WM_HTML_GETOBJECT";
  static constexpr std::uint32_t kGetObjectTimeoutMs = 1000;

  // A new object holds no document.
  explicit PageDocument(rt::Desktop& desktop) : m_desktop(&desktop) {}
  // Slot 2: the copy holds its own reference to the same document; slot 1, the
  // destructor, lets go of the reference this object holds.
  PageDocument(const PageDocument&) = default;
  PageDocument& operator=(const PageDocument&) = default;
  ~PageDocument() = default;

  // Binds the object to a page. A given document object is taken as it is (the window is
  // then not looked at) and answers whether it is not empty; otherwise a window handle
  // other than 0 is searched for its page document. Whatever the outcome, the document
  // held before is let go first, so that a failed attach leaves the object unattached.
  bool attach(std::optional<rt::Object> document = std::nullopt, rt::WindowHandle window = 0);
  // Finds the page document of a browser window (the window itself when it is a document
  // window, else its first document window below) and puts it into target, which is
  // emptied first. False when there is no document window, or it is hung or silent for
  // the time-out, or its answer gives no document.
  bool attach_to_window(rt::WindowHandle window, rt::Object& target);
  // The first descendant of parent of the document window class (byte-wise, case
  // sensitive), depth first, each child before its descendants and those before its next
  // sibling; 0 when there is none.
  rt::WindowHandle find_ie_server_window(rt::WindowHandle parent) const;
  // "outerHTML" and "innerText" (exactly so spelled) of the root element, any other name
  // from the document itself, as text; "" when unattached or the member does not exist.
  std::string read_property(std::string_view name) const;
  // Replaces the whole page by the HTML, in the same window and without a navigation.
  void write_page(std::string_view html);

  const rt::Object& document() const { return m_document; }

 private:
  rt::Desktop* m_desktop;
  rt::Object m_document;
};

}  // namespace tav
