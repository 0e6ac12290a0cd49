// A simulated desktop: top-level windows with handles, classes, titles and child trees,
// window procedure chains through which messages are delivered, and page documents bound
// to "Internet Explorer_Server" windows. Tests inject windows; the headless GUI creates
// its own windows here too, so that the core sees one desktop as on Windows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/variant.h"
#include "runtime/window.h"

namespace hl {

class DesktopHeadless : public rt::Desktop {
 public:
  DesktopHeadless();
  // Windows go away without messages: their procedures may belong to objects that are
  // already gone.
  ~DesktopHeadless() override;
  DesktopHeadless(const DesktopHeadless&) = delete;
  DesktopHeadless& operator=(const DesktopHeadless&) = delete;

  // rt::Desktop
  rt::WindowHandle find_window(std::optional<std::string_view> class_name,
                               std::optional<std::string_view> title) const override;
  std::vector<rt::WindowHandle> top_level_windows() const override;
  std::string class_name(rt::WindowHandle window, int limit = 255) const override;
  rt::WindowHandle next_child(rt::WindowHandle parent, rt::WindowHandle after) const override;
  bool is_window(rt::WindowHandle window) const override;
  std::uint32_t register_window_message(std::string_view name) override;
  std::intptr_t send_message(rt::WindowHandle window, std::uint32_t message,
                             std::uintptr_t wparam, std::intptr_t lparam) override;
  rt::SendResult send_message_timeout(rt::WindowHandle window, std::uint32_t message,
                                      std::uintptr_t wparam, std::intptr_t lparam,
                                      std::uint32_t flags, std::uint32_t timeout_ms) override;
  rt::Object object_from_lresult(std::intptr_t lresult, const std::uint8_t (&iid)[16]) override;
  rt::ProcedureRef set_window_procedure(rt::WindowHandle window,
                                        rt::WindowProcedure procedure) override;
  bool restore_window_procedure(rt::WindowHandle window, rt::ProcedureRef procedure) override;
  std::intptr_t call_window_procedure(rt::ProcedureRef procedure, rt::WindowHandle window,
                                      std::uint32_t message, std::uintptr_t wparam,
                                      std::intptr_t lparam) override;
  bool open_icon(rt::WindowHandle window) override;
  rt::WindowHandle set_parent(rt::WindowHandle child, rt::WindowHandle parent) override;

  // Test controls and the GUI's own windows.

  // Adds a window on top of its siblings' Z order, answering its handle. parent 0 makes a
  // top-level window. The procedure, when given, is the bottom of its chain; without one,
  // the window answers 0 to every message.
  rt::WindowHandle add_window(std::string_view class_name, std::string_view title,
                              rt::WindowHandle parent = 0, rt::WindowProcedure procedure = {});
  // Adds the window below its siblings instead (the order FindWindowEx then lists).
  rt::WindowHandle add_window_last(std::string_view class_name, std::string_view title,
                                   rt::WindowHandle parent = 0);
  // Removes the window and its descendants; WM_DESTROY passes through each one's chain.
  void destroy(rt::WindowHandle window);
  // Handles are normally small numbers; the next one can be set (for instance with the top
  // bit set) to show that nothing treats a handle as signed.
  void set_next_handle_for_testing(rt::WindowHandle next);

  // A browser document window: answers the registered "WM_HTML_GETOBJECT" with a result
  // that object_from_lresult turns into the document, whatever object that is (the
  // headless page model of platform/headless/html, or a test's own).
  void bind_document(rt::WindowHandle ie_server, rt::Object document);
  // A hung window: messages with SMTO_ABORTIFHUNG fail at once. A silent window never
  // answers: messages with a time-out fail, without a real wait.
  void set_hung(rt::WindowHandle window, bool hung = true);
  void set_silent(rt::WindowHandle window, bool silent = true);
  // Builds "IEFrame" > "TabWindowClass" > "Shell DocObject View" > "Internet
  // Explorer_Server" showing the document, with the caption followed by " - Windows
  // Internet Explorer"; answers the top window. hl::add_browser (html_browser.h) makes one
  // from a page's markup.
  rt::WindowHandle add_browser_window(std::string_view caption, rt::Object document);

  std::string title(rt::WindowHandle window) const;
  void set_title(rt::WindowHandle window, std::string_view title);
  bool visible(rt::WindowHandle window) const;
  void set_visible(rt::WindowHandle window, bool visible);
  // 0 normal, 1 normal and centred, 2 minimised, 3 maximised.
  int placement(rt::WindowHandle window) const;
  void set_placement(rt::WindowHandle window, int placement);
  int translucency(rt::WindowHandle window) const;  // 255 when never set
  void set_translucency(rt::WindowHandle window, int alpha);
  // Whether the window has a taskbar button; true when never set.
  bool in_taskbar(rt::WindowHandle window) const;
  void set_in_taskbar(rt::WindowHandle window, bool shown);
  rt::WindowHandle parent(rt::WindowHandle window) const;
  std::vector<rt::WindowHandle> children(rt::WindowHandle window) const;
  // Windows restored by open_icon, in call order.
  const std::vector<rt::WindowHandle>& restored() const { return m_restored; }
  // Every message sent with a time-out, in order: (window, message).
  const std::vector<std::pair<rt::WindowHandle, std::uint32_t>>& timed_messages() const {
    return m_timed_messages;
  }
  // Length of the window's procedure chain (0 for none).
  int procedure_depth(rt::WindowHandle window) const;

 private:
  struct Window;
  Window* find(rt::WindowHandle h);
  const Window* find(rt::WindowHandle h) const;
  rt::WindowHandle insert(std::string_view class_name, std::string_view title,
                          rt::WindowHandle parent, rt::WindowProcedure procedure, bool on_top);
  rt::WindowHandle take_handle();
  std::vector<rt::WindowHandle>& siblings(rt::WindowHandle parent);
  std::intptr_t default_answer(rt::WindowHandle window, std::uint32_t message);
  std::uint32_t html_getobject_message() const;

  std::map<rt::WindowHandle, std::unique_ptr<Window>> m_windows;
  std::vector<rt::WindowHandle> m_top_level;  // Z order, top first
  std::map<std::string, std::uint32_t> m_registered;  // folded name -> message
  std::map<rt::ProcedureRef, std::pair<rt::WindowHandle, rt::WindowProcedure>> m_procedures;
  rt::ProcedureRef m_last_procedure = 0;
  rt::WindowHandle m_next_handle = 0x10010;
  std::map<std::intptr_t, rt::Object> m_answers;  // lresult -> document
  std::intptr_t m_last_answer = 0;
  std::vector<rt::WindowHandle> m_restored;
  std::vector<std::pair<rt::WindowHandle, std::uint32_t>> m_timed_messages;
};

}  // namespace hl
