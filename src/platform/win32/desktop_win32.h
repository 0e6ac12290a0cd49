// The desktop's window services on the real window manager: FindWindowW, EnumWindows,
// GetClassNameW, FindWindowExW, registered messages, messages with a time-out, the core's
// window procedures, OpenIcon and SetParent. Names cross as code page 936 texts.
#pragma once

#include <memory>

#include "runtime/window.h"

namespace w32 {

class ProcedureChain;

class DesktopWin32 : public rt::Desktop {
 public:
  DesktopWin32();
  ~DesktopWin32() override;

  rt::WindowHandle find_window(std::optional<std::string_view> class_name,
                               std::optional<std::string_view> title) const override;
  std::vector<rt::WindowHandle> top_level_windows() const override;
  std::string class_name(rt::WindowHandle window, int limit = 255) const override;
  rt::WindowHandle next_child(rt::WindowHandle parent, rt::WindowHandle after) const override;
  bool is_window(rt::WindowHandle window) const override;
  std::uint32_t register_window_message(std::string_view name) override;
  std::intptr_t send_message(rt::WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                             std::intptr_t lparam) override;
  rt::SendResult send_message_timeout(rt::WindowHandle window, std::uint32_t message,
                                      std::uintptr_t wparam, std::intptr_t lparam,
                                      std::uint32_t flags, std::uint32_t timeout_ms) override;
  // The document that ObjectFromLresult gives for the answer, over its IDispatch; the
  // calling thread must have entered COM. Empty for 0 and on any failure.
  rt::Object object_from_lresult(std::intptr_t lresult, const std::uint8_t (&iid)[16]) override;
  rt::ProcedureRef set_window_procedure(rt::WindowHandle window, rt::WindowProcedure procedure) override;
  bool restore_window_procedure(rt::WindowHandle window, rt::ProcedureRef procedure) override;
  std::intptr_t call_window_procedure(rt::ProcedureRef procedure, rt::WindowHandle window,
                                      std::uint32_t message, std::uintptr_t wparam,
                                      std::intptr_t lparam) override;
  bool open_icon(rt::WindowHandle window) override;
  rt::WindowHandle set_parent(rt::WindowHandle child, rt::WindowHandle parent) override;

  // A window of a class of its own (registered on first use, answering every message
  // with DefWindowProcW), as another program's window would be; parent 0 makes a hidden
  // top-level window. Destroyed with destroy_window_for_testing or at process end.
  rt::WindowHandle create_window_for_testing(std::string_view class_name, std::string_view title,
                                             rt::WindowHandle parent = 0);
  void destroy_window_for_testing(rt::WindowHandle window);
  int procedure_depth_for_testing(rt::WindowHandle window) const;

 private:
  std::unique_ptr<ProcedureChain> m_chain;
};

}  // namespace w32
