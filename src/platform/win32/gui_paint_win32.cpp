// What the runtime paints itself: the background that group boxes and transparent labels
// show, and the transparent labels' text. Every control is a sibling of the others on the
// form's window, which clips them out of its own painting, so nothing else would paint
// the part of the window beneath such a control: on the screen it would stay black.

#include "platform/win32/gui_win32.h"
#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

using rt::ControlKind;

void fill(HDC dc, HWND control, HBRUSH brush) {
  RECT area{};
  GetClientRect(control, &area);
  FillRect(dc, &area, brush);
}

// Lets the container paint its body into the control's device context, shifted so that the
// control receives the part of the body that lies beneath it.
void print_container(HWND container, HWND control, HDC dc) {
  POINT origin{0, 0};
  MapWindowPoints(control, container, &origin, 1);
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
  SendMessageW(container, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  SendMessageW(container, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  RestoreDC(dc, saved);
}

void draw_picture_beneath(HWND picture_box, const PictureImage& picture, HWND control, HDC dc) {
  POINT origin{0, 0};
  MapWindowPoints(control, picture_box, &origin, 1);
  picture.draw(dc, -origin.x, -origin.y);
}

}  // namespace

const FormControl* GuiWin32::container_of(const FormWindow& w, const FormControl& c) const {
  return c.parent >= 0 ? &w.controls[static_cast<std::size_t>(c.parent)] : nullptr;
}

void GuiWin32::paint_beneath(const FormWindow& w, const FormControl& c, HDC dc) const {
  if (c.back_colour) {
    const UniqueGdiObject brush(CreateSolidBrush(*c.back_colour));
    fill(dc, c.hwnd, static_cast<HBRUSH>(brush.get()));
    return;
  }
  // A group box without a colour of its own shows what lies beneath it as well.
  const FormControl* holder = container_of(w, c);
  while (holder && holder->spec->kind == ControlKind::GroupBox && !holder->back_colour) {
    holder = container_of(w, *holder);
  }
  if (!holder) {
    fill(dc, c.hwnd, w.back_brush ? static_cast<HBRUSH>(w.back_brush.get()) : GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  if (holder->back_colour) {
    const UniqueGdiObject brush(CreateSolidBrush(*holder->back_colour));
    fill(dc, c.hwnd, static_cast<HBRUSH>(brush.get()));
    return;
  }
  if (holder->hwnd && holder->spec->kind == ControlKind::TabControl) {
    print_container(holder->hwnd, c.hwnd, dc);
    return;
  }
  fill(dc, c.hwnd, GetSysColorBrush(COLOR_BTNFACE));
  if (holder->hwnd && holder->image) {
    draw_picture_beneath(holder->hwnd, holder->image, c.hwnd, dc);
  }
}

bool GuiWin32::erase_for_control(FormWindow& w, HDC dc) {
  // A themed control asks its parent to paint the background beneath it, in its own
  // device context shifted to the parent's coordinates. The form's window would paint
  // its own colour there, not what lies beneath the control on the form.
  const HWND from = WindowFromDC(dc);
  if (!from || from == w.hwnd) return false;
  const FormControl* c = control_of(w, from);
  if (!c) return false;
  POINT origin{0, 0};
  MapWindowPoints(from, w.hwnd, &origin, 1);
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  paint_beneath(w, *c, dc);
  RestoreDC(dc, saved);
  return true;
}

void GuiWin32::paint_transparent_label(const FormWindow& w, const FormControl& c) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(c.hwnd, &paint);
  paint_beneath(w, c, dc);
  RECT area{};
  GetClientRect(c.hwnd, &area);
  const int length = GetWindowTextLengthW(c.hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(c.hwnd, text.data(), length + 1)));
  const HGDIOBJ font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, c.text_colour.value_or(GetSysColor(IsWindowEnabled(c.hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)));
  // As a left-aligned static control draws its text.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS);
  SelectObject(dc, font);
  EndPaint(c.hwnd, &paint);
}

}  // namespace w32
