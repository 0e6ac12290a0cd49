#include "platform/win32/desktop_win32.h"

#include <windows.h>
#include <oleacc.h>

#include <cstring>
#include <set>

#include "platform/win32/com_ptr_win32.h"
#include "platform/win32/dispatch_object_win32.h"
#include "platform/win32/procedure_chain_win32.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_handle_win32.h"

namespace w32 {
namespace {

BOOL CALLBACK collect_window(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<rt::WindowHandle>*>(list)->push_back(handle_of(window));
  return TRUE;
}

}  // namespace

DesktopWin32::DesktopWin32() : m_chain(std::make_unique<ProcedureChain>()) {}
DesktopWin32::~DesktopWin32() = default;

rt::WindowHandle DesktopWin32::find_window(std::optional<std::string_view> class_name,
                                           std::optional<std::string_view> title) const {
  std::wstring wide_class, wide_title;
  if (class_name) wide_class = wide_from_cp936(*class_name);
  if (title) wide_title = wide_from_cp936(*title);
  return handle_of(FindWindowW(class_name ? wide_class.c_str() : nullptr,
                               title ? wide_title.c_str() : nullptr));
}

std::vector<rt::WindowHandle> DesktopWin32::top_level_windows() const {
  std::vector<rt::WindowHandle> windows;
  EnumWindows(&collect_window, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::string DesktopWin32::class_name(rt::WindowHandle window, int limit) const {
  if (limit <= 0) return {};
  wchar_t name[257];
  const int length = GetClassNameW(hwnd_of(window), name, 257);
  if (length <= 0) return {};
  std::string text = cp936_from_wide(std::wstring_view(name, static_cast<std::size_t>(length)));
  if (text.size() > static_cast<std::size_t>(limit)) text.resize(static_cast<std::size_t>(limit));
  return text;
}

rt::WindowHandle DesktopWin32::next_child(rt::WindowHandle parent, rt::WindowHandle after) const {
  // Parent 0 walks the top-level windows, as FindWindowExW does.
  return handle_of(FindWindowExW(hwnd_of(parent), hwnd_of(after), nullptr, nullptr));
}

bool DesktopWin32::is_window(rt::WindowHandle window) const {
  return window != 0 && IsWindow(hwnd_of(window));
}

std::uint32_t DesktopWin32::register_window_message(std::string_view name) {
  if (name.empty()) return 0;
  return RegisterWindowMessageW(wide_from_cp936(name).c_str());
}

std::intptr_t DesktopWin32::send_message(rt::WindowHandle window, std::uint32_t message,
                                         std::uintptr_t wparam, std::intptr_t lparam) {
  if (!is_window(window)) return 0;
  return SendMessageW(hwnd_of(window), message, wparam, lparam);
}

rt::SendResult DesktopWin32::send_message_timeout(rt::WindowHandle window, std::uint32_t message,
                                                  std::uintptr_t wparam, std::intptr_t lparam,
                                                  std::uint32_t flags, std::uint32_t timeout_ms) {
  if (!is_window(window)) return {};
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(hwnd_of(window), message, wparam, lparam, flags, timeout_ms, &answer)) {
    return {};
  }
  return {true, static_cast<std::intptr_t>(answer)};
}

rt::Object DesktopWin32::object_from_lresult(std::intptr_t lresult, const std::uint8_t (&iid)[16]) {
  static_assert(sizeof(IID) == 16, "an interface id is the 16 bytes the core gives");
  // No answer stands for no document; it is never an object reference.
  if (lresult == 0) return {};
  IID wanted;
  std::memcpy(&wanted, iid, sizeof wanted);
  ComPtr<IUnknown> document;
  if (FAILED(ObjectFromLresult(static_cast<LRESULT>(lresult), wanted, 0, reinterpret_cast<void**>(document.put())))) {
    return {};
  }
  // The document is reached late-bound: through the IDispatch that every page document,
  // and the proxy of one in another process, also answers.
  return object_from_dispatch(document.query<IDispatch>(IID_IDispatch));
}

rt::ProcedureRef DesktopWin32::set_window_procedure(rt::WindowHandle window,
                                                    rt::WindowProcedure procedure) {
  return m_chain->set(hwnd_of(window), std::move(procedure));
}

bool DesktopWin32::restore_window_procedure(rt::WindowHandle window, rt::ProcedureRef procedure) {
  return m_chain->restore(hwnd_of(window), procedure);
}

std::intptr_t DesktopWin32::call_window_procedure(rt::ProcedureRef procedure, rt::WindowHandle window,
                                                  std::uint32_t message, std::uintptr_t wparam,
                                                  std::intptr_t lparam) {
  return m_chain->call(procedure, hwnd_of(window), message, wparam, lparam);
}

bool DesktopWin32::open_icon(rt::WindowHandle window) {
  return is_window(window) && OpenIcon(hwnd_of(window));
}

rt::WindowHandle DesktopWin32::set_parent(rt::WindowHandle child, rt::WindowHandle parent) {
  if (!is_window(child)) return 0;
  return handle_of(SetParent(hwnd_of(child), hwnd_of(parent)));
}

rt::WindowHandle DesktopWin32::create_window_for_testing(std::string_view class_name,
                                                         std::string_view title,
                                                         rt::WindowHandle parent) {
  static std::set<std::wstring> registered;
  const std::wstring wide_class = wide_from_cp936(class_name);
  if (!registered.count(wide_class)) {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = &DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = wide_class.c_str();
    if (!RegisterClassExW(&cls) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;
    registered.insert(wide_class);
  }
  const DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : WS_OVERLAPPED;
  return handle_of(CreateWindowExW(0, wide_class.c_str(), wide_from_cp936(title).c_str(), style, 0, 0,
                                   100, 100, hwnd_of(parent), nullptr, GetModuleHandleW(nullptr),
                                   nullptr));
}

void DesktopWin32::destroy_window_for_testing(rt::WindowHandle window) {
  if (is_window(window)) DestroyWindow(hwnd_of(window));
}

int DesktopWin32::procedure_depth_for_testing(rt::WindowHandle window) const {
  return m_chain->depth_for_testing(hwnd_of(window));
}

}  // namespace w32
