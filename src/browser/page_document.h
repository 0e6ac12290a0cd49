// The HTML document of one page that a browser window shows, reached late-bound by
// member name. The page scan binds one object to each browser window in turn, reads the
// page's markup and address, and replaces a blocked page.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/element_wrappers.h"
#include "runtime/variant.h"
#include "runtime/window.h"

namespace rt {
class Shell;
}  // namespace rt

namespace tav {

// The class's operations in the order of its operation table: destroy and copy first,
// then the class's own operations in declaration order. The class below declares its
// members in this order.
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

// No operation tests whether a document is attached, whether a member exists or whether
// an element was found: on an empty object reads give empty values, writes fail and calls
// do nothing, without a message.
class PageDocument {
 public:
  // The browser's document window class and the message that asks it for its document.
  static constexpr std::string_view kIeServerClass = "Internet Explorer_Server";
  static constexpr std::string_view kGetObjectMessage = "WM_HTML_GETOBJECT";
  static constexpr std::uint32_t kGetObjectTimeoutMs = 1000;
  // Class names are read into a buffer of this many characters, as the window services
  // allow.
  static constexpr int kClassNameLimit = 255;

  // A new object holds no document.
  explicit PageDocument(rt::Desktop& desktop) : m_desktop(&desktop) {}
  // With the shell, shell_open opens its target; without, it does nothing.
  PageDocument(rt::Desktop& desktop, rt::Shell& shell) : m_desktop(&desktop), m_shell(&shell) {}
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

  // Clicks as a user would. Modes 0 and 1 click the element that find_element answers,
  // whatever its tag; mode 2 the link, or the button-like input (type submit, button,
  // reset or image, in any case), at the 1-based position of the key; mode 3 the first
  // link whose text, or button-like input whose value, fits the key; mode 4 the first
  // link whose address, or image input whose picture address, fits the key. A text fits
  // when it equals the key byte for byte with exact, else when it holds the key ignoring
  // the case of ASCII letters. At most one element is clicked; true when one was.
  bool click_link(std::string_view key, int mode, bool exact = false);
  bool click_input_button(std::string_view key, int mode, bool exact = false);

  // Writes the "value" of the element that find_element answers for the key and mode;
  // false when the write failed, as it does when no element has the key.
  bool set_element_value(std::string_view key, int mode, std::string_view value);
  // The "value" of the element that find_element answers, as text; "" when no element
  // has the key.
  std::string get_element_value(std::string_view key, int mode) const;
  // Makes the page's alert, confirm, prompt and showModalDialog return at once.
  void suppress_script_dialogs();
  // Appends every document window below parent, depth first and each window before the
  // windows below it, to the handles, which keep what they held; true when the handles
  // are not empty afterwards. The document is not used.
  bool collect_ie_server_windows(rt::WindowHandle parent, std::vector<rt::WindowHandle>& handles) const;
  // Opens a file, folder or address through the shell; nothing reports a failure. The
  // document is not used.
  void shell_open(std::string_view target);
  // The selection as HTML when kind is above 0, else as plain text; "" without a range.
  std::string get_selection_text(int kind = 0) const;
  // Replaces the selection by the HTML.
  void paste_html_at_selection(std::string_view html);
  // The elements that share the name, in a wrapper of the caller's own.
  NamedElementGroup get_named_group(std::string_view name) const;
  NamedElementGroupTwin get_named_group_twin(std::string_view name) const;
  // A select element of the body: mode 0 by name, mode 1 by id (both ignoring the case
  // of ASCII letters, the first in document order winning), mode 2 by 1-based position.
  // A box that holds no element when nothing fits or the mode is another.
  SelectBox get_select_box(std::string_view key, int mode) const;
  // Mode 1: what the page's collection for the name answers to "item" with no argument;
  // any other mode: the element whose id is the key. Empty when the page answers nothing.
  rt::Object find_element(std::string_view key, int mode) const;
  // The element that the page answers for the point.
  rt::Object element_at_point(int x, int y) const;
  // The element's markup and text, as the page gives them.
  static std::string get_inner_html(const rt::Object& element);
  static std::string get_inner_text(const rt::Object& element);
  static std::string get_outer_html(const rt::Object& element);
  static std::string get_outer_text(const rt::Object& element);

  // Frames. The look-ups take a key and a search mode: mode 0 the first frame whose name,
  // mode 1 the first whose id equals the key (both ignoring the case of ASCII letters),
  // mode 2 the frame at the 1-based position of the key; empty for any other mode or when
  // nothing fits.
  int frame_count() const;
  // The frame's window.
  rt::Object get_frame(std::string_view key, int mode) const;
  // The frame or iframe element that hosts the frame.
  rt::Object get_frame_element(std::string_view key, int mode) const;
  // Sends the page's window to the address.
  void navigate(std::string_view address);

  // Replaces the whole page by the HTML, in the same window and without a navigation.
  void write_page(std::string_view html);
  // Runs the code in the page's window with the named script engine.
  void exec_script(std::string_view code, std::string_view engine = "VBScript");

  // Fires the event on the element, passing the element's own property of the event's
  // name as the event object; answers what the element answers.
  static bool fire_event(const rt::Object& element, std::string_view event_name);
  // Each answers whether the page took the write.
  static bool set_inner_html(const rt::Object& element, std::string_view text);
  static bool set_inner_text(const rt::Object& element, std::string_view text);
  static bool set_outer_html(const rt::Object& element, std::string_view text);
  static bool set_outer_text(const rt::Object& element, std::string_view text);
  static void focus_element(const rt::Object& element);
  // An input becomes a text input when shown and a hidden one when not; any other element
  // is shown as a block or not displayed. Answers whether the page took the write.
  static bool show_element(const rt::Object& element, bool show);

  // The document's member of the name read with the text as its one argument, as text.
  std::string read_property_with_argument(std::string_view name, std::string_view argument) const;
  // Forms are looked up as frames are, but names and ids compare exactly (case counts).
  rt::Object get_form(std::string_view key, int mode) const;
  // Submits the form that get_form finds; true only when one is found and its submit
  // call succeeds.
  bool submit_form(std::string_view key, int mode);
  // Shows a pop-up window over the page at x, y with the size given, holding the HTML on
  // the background colour inside a solid border; colours are 0x00BBGGRR numbers. The
  // anchor, when given, is the element the place is measured from. Answers the pop-up,
  // empty when the page made none.
  rt::Object show_popup(int x, int y, int width, int height, std::string_view html,
                        std::int32_t background_colour = 0xFFFFFF, int border_width = 1,
                        std::int32_t border_colour = 0xC0C0C0,
                        std::optional<rt::Object> anchor = std::nullopt);
  static void hide_popup(const rt::Object& popup);
  // The colour's red, green and blue bytes (lowest byte first) as six upper-case
  // hexadecimal digits; the highest byte is left out.
  static std::string colour_to_hex(std::int32_t colour);
  // The page's elements of the tag, as the page's own collection.
  rt::Object get_elements_by_tag(std::string_view tag) const;

  const rt::Object& document() const { return m_document; }

 private:
  rt::Desktop* m_desktop;
  rt::Shell* m_shell = nullptr;
  rt::Object m_document;
};

}  // namespace tav
