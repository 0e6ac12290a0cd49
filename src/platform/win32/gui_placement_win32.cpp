// A window's visibility, placement and rectangle. The placement is the runtime's own
// number: 0 normal, 1 normal and centred on the screen, 2 minimised, 3 maximised. A hidden
// window keeps the placement it was given for the moment it is shown, since changing it
// on the real window would show the window.

#include "platform/win32/gui_win32.h"

namespace w32 {
namespace {

constexpr int kShowCommands[] = {SW_SHOWNORMAL, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};

// The restored rectangle of a placement record is in work-area coordinates, which differ
// from the screen's when the taskbar lies at the top or the left.
POINT work_area_origin() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return {area.left, area.top};
}

WINDOWPLACEMENT placement_of(HWND hwnd) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  GetWindowPlacement(hwnd, &wp);
  return wp;
}

// Moves the rectangle, keeping its size, to the middle of the screen.
void centre(RECT& r) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  r.left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  r.top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  r.right = r.left + width;
  r.bottom = r.top + height;
}

bool minimised_or_maximised(HWND hwnd) { return IsIconic(hwnd) || IsZoomed(hwnd); }

}  // namespace

void GuiWin32::show_window(FormWindow& w) {
  // One placement record shows the window and, for placement 1, puts its restored
  // rectangle in the middle of the screen, whatever state hiding left it in.
  WINDOWPLACEMENT wp = placement_of(w.hwnd);
  if (w.placement == 1) {
    const POINT origin = work_area_origin();
    OffsetRect(&wp.rcNormalPosition, origin.x, origin.y);
    centre(wp.rcNormalPosition);
    OffsetRect(&wp.rcNormalPosition, -origin.x, -origin.y);
  }
  wp.flags = 0;
  wp.showCmd = static_cast<UINT>(kShowCommands[w.placement]);
  SetWindowPlacement(w.hwnd, &wp);
  UpdateWindow(w.hwnd);
}

int GuiWin32::current_placement(const FormWindow& w) const {
  if (!IsWindowVisible(w.hwnd)) return w.placement;
  if (IsIconic(w.hwnd)) return 2;
  if (IsZoomed(w.hwnd)) return 3;
  // The user may have restored a window that the program minimised or maximised.
  return w.placement <= 1 ? w.placement : 0;
}

void GuiWin32::set_visible(FormWindow& w, bool visible) {
  w.wanted_visible = visible;
  if (!w.created) return;
  if (visible) {
    show_window(w);
  } else if (IsWindowVisible(w.hwnd)) {
    w.placement = current_placement(w);
    ShowWindow(w.hwnd, SW_HIDE);
  }
}

void GuiWin32::set_placement(FormWindow& w, int placement) {
  if (placement < 0 || placement > 3) return;
  w.placement = placement;
  if (w.created && IsWindowVisible(w.hwnd)) {
    show_window(w);
  } else if (placement == 1 && !minimised_or_maximised(w.hwnd)) {
    // Moving a hidden window does not show it; its rectangle reads centred at once.
    RECT r{};
    GetWindowRect(w.hwnd, &r);
    centre(r);
    SetWindowPos(w.hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

RECT GuiWin32::window_rectangle(const FormWindow& w) const {
  RECT r{};
  if (!IsIconic(w.hwnd)) {
    GetWindowRect(w.hwnd, &r);
    return r;
  }
  // A minimised window's own rectangle is its icon's: the runtime answers the one it
  // comes back to.
  r = placement_of(w.hwnd).rcNormalPosition;
  const POINT origin = work_area_origin();
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

void GuiWin32::set_window_rectangle(FormWindow& w, rt::Prop p, int value) {
  RECT r = window_rectangle(w);
  if (p == rt::Prop::Left) OffsetRect(&r, value - r.left, 0);
  if (p == rt::Prop::Top) OffsetRect(&r, 0, value - r.top);
  if (p == rt::Prop::Width) r.right = r.left + value;
  if (p == rt::Prop::Height) r.bottom = r.top + value;
  if (!IsIconic(w.hwnd)) {
    SetWindowPos(w.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // A minimised window stays minimised: only the rectangle it comes back to changes.
  WINDOWPLACEMENT wp = placement_of(w.hwnd);
  const POINT origin = work_area_origin();
  OffsetRect(&r, -origin.x, -origin.y);
  wp.rcNormalPosition = r;
  wp.flags = 0;
  wp.showCmd = IsWindowVisible(w.hwnd) ? SW_SHOWMINNOACTIVE : SW_HIDE;
  SetWindowPlacement(w.hwnd, &wp);
}

}  // namespace w32
