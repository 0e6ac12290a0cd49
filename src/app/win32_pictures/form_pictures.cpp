#include "app/win32_pictures/form_pictures.h"

#include <algorithm>

#include "forms/forms.h"
#include "platform/win32/window_handle_win32.h"
#include "runtime/text.h"
#include "shell/tray_icon.h"
#include "tools/recovery_windows.h"
#include "tools/report_site.h"

namespace pictures {
namespace {

constexpr FormEntry kForms[] = {
    {"Tavrins", &forms::main_window},
    {"Tavrins", &forms::config_window},
    {"Tavrins", &forms::password_prompt_window},
    {"Tavrins", &forms::log_viewer_window},
    {"Tavrins", &forms::about_window},
    {"Tavrins", &forms::report_site_window},
    {"Tavrins", &forms::url_blacklist_window},
    {"Tavrins", &forms::game_block_window},
    {"Tavrins", &forms::password_recovery_window},
    {"Tavrins", &forms::p2p_block_window},
    {"Tavrins", &forms::desktop_search_window},
    {"Tavringuard", &forms::watchdog_window},
};

// The program's icon, which the windows' "created" handlers show.
constexpr CreatedPicture kCreatedPictures[] = {
    {forms::kAboutWindow, forms::about::kPicture, &tav::small_program_icon},
    {forms::kReportSiteWindow, tav::report::kPicture, &tav::program_icon},
    {forms::kPasswordRecoveryWindow, tav::kRecoveryPicture, &tav::program_icon},
};

}  // namespace

std::span<const FormEntry> every_form() { return kForms; }

std::span<const CreatedPicture> created_pictures() { return kCreatedPictures; }

const rt::FormSpec* form_named(std::string_view key) {
  for (const FormEntry& entry : kForms) {
    if (entry.form().key == key) return &entry.form();
  }
  return nullptr;
}

Picture capture_window(HWND hwnd) {
  Picture picture;
  RECT r{};
  GetWindowRect(hwnd, &r);
  picture.width = r.right - r.left;
  picture.height = r.bottom - r.top;
  if (picture.width <= 0 || picture.height <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC window_dc = GetWindowDC(hwnd);
  const HBITMAP bitmap = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC memory = CreateCompatibleDC(window_dc);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, picture.width, picture.height, window_dc, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  picture.pixels.assign(source, source + static_cast<std::size_t>(picture.width) * picture.height);
  for (std::uint32_t& p : picture.pixels) p &= 0x00FFFFFF;
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(hwnd, window_dc);
  return picture;
}

void settle(int ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  for (DWORD now = GetTickCount(); static_cast<int>(end - now) > 0; now = GetTickCount()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

std::string_view first_tab_control(const rt::FormSpec& form) {
  for (const rt::ControlSpec& c : form.controls) {
    if (c.kind == rt::ControlKind::TabControl) return c.name;
  }
  return {};
}

int page_count(const rt::FormSpec& form, std::string_view tabs) {
  for (const rt::ControlSpec& c : form.controls) {
    if (c.name == tabs) return c.items.empty() ? 0 : static_cast<int>(rt::split_text(c.items, "\n").size());
  }
  return 0;
}

HWND show_form(w32::GuiWin32& gui, const rt::FormSpec& form, int tab) {
  if (!gui.load_window(form, false)) return nullptr;
  gui.set(form.key, {}, rt::Prop::Visible, true);
  for (const CreatedPicture& picture : kCreatedPictures) {
    if (picture.form == form.key) gui.set(form.key, picture.control, rt::Prop::Picture, rt::Variant(picture.bytes()));
  }
  const std::string_view tabs = first_tab_control(form);
  if (tab >= 0 && !tabs.empty()) gui.set(form.key, tabs, rt::Prop::Tab, std::int32_t{tab});
  const HWND hwnd = w32::hwnd_of(gui.window_handle(form.key));
  SetForegroundWindow(hwnd);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return hwnd;
}

RECT control_rect(HWND window, HWND control) {
  RECT outer{}, r{};
  GetWindowRect(window, &outer);
  GetWindowRect(control, &r);
  OffsetRect(&r, -outer.left, -outer.top);
  return r;
}

}  // namespace pictures
