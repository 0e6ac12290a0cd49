#include "browser/page_document.h"

namespace tav {
namespace {

// Class names are read into a buffer of this many characters, as the window services
// allow.
constexpr int kClassNameLimit = 255;

}  // namespace

bool PageDocument::attach(std::optional<rt::Object> document, rt::WindowHandle window) {
  m_document.release();
  if (document) {
    m_document = *document;
    return !m_document.empty();
  }
  if (window != 0) return attach_to_window(window, m_document);
  return false;
}

bool PageDocument::attach_to_window(rt::WindowHandle window, rt::Object& target) {
  target.release();
  if (m_desktop->class_name(window, kClassNameLimit) != kIeServerClass) {
    window = find_ie_server_window(window);
    if (window == 0) return false;
  }
  const std::uint32_t message = m_desktop->register_window_message(kGetObjectMessage);
  // A hung window fails at once, a silent one after the time-out; either leaves no
  // answer, and no answer gives no document.
  const rt::SendResult sent = m_desktop->send_message_timeout(
      window, message, 0, 0, rt::kSmtoAbortIfHung, kGetObjectTimeoutMs);
  const std::intptr_t answer = sent.ok ? sent.result : 0;
  target = m_desktop->object_from_lresult(answer, rt::kIidHtmlDocument);
  return !target.empty();
}

rt::WindowHandle PageDocument::find_ie_server_window(rt::WindowHandle parent) const {
  // Handles are unsigned: only 0 ends the list of children.
  for (rt::WindowHandle child = m_desktop->next_child(parent, 0); child != 0;
       child = m_desktop->next_child(parent, child)) {
    if (m_desktop->class_name(child, kClassNameLimit) == kIeServerClass) return child;
    const rt::WindowHandle found = find_ie_server_window(child);
    if (found != 0) return found;
  }
  return 0;
}

std::string PageDocument::read_property(std::string_view name) const {
  if (name == "outerHTML" || name == "innerText") {
    const rt::Object root = m_document.get("documentElement").to_object();
    return root.get(name).to_text();
  }
  return m_document.get(name).to_text();
}

void PageDocument::write_page(std::string_view html) {
  m_document.call("open");
  m_document.call("write", {rt::Variant(html)});
  m_document.call("Close");
}

}  // namespace tav
