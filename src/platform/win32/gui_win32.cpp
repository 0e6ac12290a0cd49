#include "platform/win32/gui_win32.h"

#include <commdlg.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/window_handle_win32.h"

namespace w32 {
namespace {

constexpr wchar_t kFormClass[] = L"TavrinForm";
constexpr wchar_t kOwnerClass[] = L"TavrinOwner";

GuiWin32* g_gui = nullptr;

void register_classes() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.style = CS_DBLCLKS;
  form.lpfnWndProc = &GuiWin32::window_procedure;
  form.hInstance = instance;
  // The program's own icon is resource 1 of the executable; without it, the system's.
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (!form.hIcon) form.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
  form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW owner{};
  owner.cbSize = sizeof(owner);
  owner.lpfnWndProc = &DefWindowProcW;
  owner.hInstance = instance;
  owner.lpszClassName = kOwnerClass;
  RegisterClassExW(&owner);
}

std::wstring default_message_box_title() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  const auto slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  const auto dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

// A WM_QUIT that nobody took would end the next message loop of this thread at once.
void drop_pending_quit() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace

GuiWin32::GuiWin32() {
  g_gui = this;
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES |
                   ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES;
  InitCommonControlsEx(&controls);
  register_classes();
  m_hidden_owner = CreateWindowExW(0, kOwnerClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  m_menu_owner = CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
}

GuiWin32::~GuiWin32() {
  m_ending = true;  // no event runs while the windows go
  while (!m_windows.empty()) {
    const HWND hwnd = m_windows.begin()->second->hwnd;
    if (hwnd && IsWindow(hwnd)) {
      DestroyWindow(hwnd);
    } else {
      m_windows.erase(m_windows.begin());
    }
  }
  if (m_hidden_owner) DestroyWindow(m_hidden_owner);
  if (m_menu_owner) DestroyWindow(m_menu_owner);
  drop_pending_quit();
  if (g_gui == this) g_gui = nullptr;
}

FormWindow* GuiWin32::window(std::string_view form) {
  const auto found = m_windows.find(form);
  return found == m_windows.end() ? nullptr : found->second.get();
}

const FormWindow* GuiWin32::window(std::string_view form) const {
  const auto found = m_windows.find(form);
  return found == m_windows.end() ? nullptr : found->second.get();
}

FormWindow* GuiWin32::window_of(HWND hwnd) {
  const auto found = m_keys.find(hwnd);
  return found == m_keys.end() ? nullptr : window(found->second);
}

FormControl* GuiWin32::control(std::string_view form, std::string_view name) {
  FormWindow* w = window(form);
  return w ? w->control(name) : nullptr;
}

const FormControl* GuiWin32::control(std::string_view form, std::string_view name) const {
  const FormWindow* w = window(form);
  return w ? w->control(name) : nullptr;
}

bool GuiWin32::load_window(const rt::FormSpec& form, bool modal) {
  if (m_ending) return false;
  if (FormWindow* open = window(form.key)) {
    // Loading an open window shows it; a window that hiding left minimised comes back
    // restored, as a window that is loaded is shown.
    if (open->placement == 2) open->placement = 0;
    open->wanted_visible = true;
    if (open->created) show_window(*open);
    return true;
  }
  auto made = std::make_unique<FormWindow>();
  FormWindow& w = *made;
  w.form = &form;
  w.modal = modal;
  w.wanted_visible = form.visible;
  w.show_in_taskbar = form.show_in_taskbar;
  HWND owner = nullptr;
  if (modal) {
    const HWND active = GetActiveWindow();
    owner = m_keys.count(active) ? active : window_handle_of_startup();
  } else if (!form.show_in_taskbar) {
    owner = m_hidden_owner;
  }
  const std::string key(form.key);
  m_windows[key] = std::move(made);
  if (!build_window(w, owner)) {
    m_windows.erase(key);
    return false;
  }
  if (m_startup_window.empty()) m_startup_window = key;

  raise(form, {}, rt::Event::Created);
  FormWindow* built = window(key);
  if (!built || m_ending) return true;
  built->created = true;
  if (modal) {
    run_modal(key);
  } else if (built->wanted_visible) {
    show_window(*built);
  }
  return true;
}

HWND GuiWin32::window_handle_of_startup() const {
  const FormWindow* w = window(m_startup_window);
  return w ? w->hwnd : nullptr;
}

void GuiWin32::run_modal(const std::string& form) {
  FormWindow* w = window(form);
  const HWND owner = w->disabled_owner;
  if (owner) EnableWindow(owner, FALSE);
  w->wanted_visible = true;
  show_window(*w);
  MSG msg;
  while (!m_ending && window(form)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The quit belongs to the outer loop: hand it on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
}

bool GuiWin32::is_loaded(std::string_view form) const { return window(form) != nullptr; }

void GuiWin32::destroy_window(std::string_view form) {
  FormWindow* w = window(form);
  if (!w) return;
  // The owner comes back before the window goes, so that Windows activates it.
  if (w->disabled_owner && IsWindow(w->disabled_owner)) EnableWindow(w->disabled_owner, TRUE);
  DestroyWindow(w->hwnd);
}

void GuiWin32::close_window(std::string_view form) {
  if (FormWindow* w = window(form)) SendMessageW(w->hwnd, WM_CLOSE, 0, 0);
}

void GuiWin32::end_program(int exit_code) {
  if (m_ending) return;
  m_ending = true;
  m_exit_code = exit_code;
  PostQuitMessage(exit_code);
}

int GuiWin32::run_message_loop() {
  if (!m_ending) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  const int code = m_ending ? m_exit_code : 0;
  // The windows go while the core that owns their procedures still exists; nothing is
  // raised any more.
  m_ending = true;
  while (!m_windows.empty()) {
    const HWND hwnd = m_windows.begin()->second->hwnd;
    if (hwnd && IsWindow(hwnd)) {
      DestroyWindow(hwnd);
    } else {
      m_windows.erase(m_windows.begin());
    }
  }
  drop_pending_quit();
  return code;
}

void GuiWin32::process_events() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

rt::WindowHandle GuiWin32::window_handle(std::string_view form, std::string_view control_name) const {
  const FormWindow* w = window(form);
  if (!w) return 0;
  if (control_name.empty()) return handle_of(w->hwnd);
  const FormControl* c = control(form, control_name);
  return c ? handle_of(c->hwnd) : 0;
}

int GuiWin32::message_box(std::string_view text, std::uint32_t flags, std::string_view title) {
  if (m_ending) return rt::kIdOk;
  if (m_message_box_hook) return m_message_box_hook(text);
  const std::wstring caption = title.empty() ? default_message_box_title() : wide_from_cp936(title);
  // Task-modal: every window of the program waits for the answer, as the runtime's
  // message box makes it.
  return MessageBoxW(nullptr, wide_from_cp936(text).c_str(), caption.c_str(), flags | MB_TASKMODAL);
}

std::optional<std::string> GuiWin32::open_file_dialog(std::string_view filter, std::string_view title) {
  if (m_ending) return std::nullopt;
  // "description|pattern|..." becomes the NUL-separated, doubly NUL-ended list.
  std::wstring filters = wide_from_cp936(filter);
  for (wchar_t& c : filters) {
    if (c == L'|') c = L'\0';
  }
  filters.append(2, L'\0');
  const std::wstring caption = wide_from_cp936(title);
  std::wstring file(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  file.resize(wcslen(file.c_str()));
  return cp936_from_wide(file);
}

int GuiWin32::screen_width() const { return GetSystemMetrics(SM_CXSCREEN); }

LRESULT CALLBACK GuiWin32::window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  FormWindow* w = g_gui ? g_gui->window_of(hwnd) : nullptr;
  if (!w) return DefWindowProcW(hwnd, message, wparam, lparam);
  return g_gui->handle(*w, message, wparam, lparam);
}

LRESULT CALLBACK GuiWin32::control_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                             UINT_PTR, DWORD_PTR) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &GuiWin32::control_procedure, 1);
  if (g_gui) {
    LRESULT result = 0;
    if (g_gui->handle_control(hwnd, message, wparam, lparam, result)) return result;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

}  // namespace w32
