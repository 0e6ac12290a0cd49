// The form windows' procedure and the controls' subclass: each message goes to a short
// routine that raises the event the form table binds. A handler may destroy the window
// that raised its event, so no routine touches its window's record after raising.

#include <algorithm>

#include "platform/win32/gui_win32.h"
#include "platform/win32/picture_win32.h"

namespace w32 {
namespace {

using rt::ControlKind;
using rt::Event;

constexpr COLORREF kLinkColour = RGB(0, 0, 255);

}  // namespace

bool GuiWin32::call_handler(std::string_view handler, const rt::EventArgs& args) {
  if (m_ending || !m_handlers || handler.empty()) return false;
  const rt::Handler* found = m_handlers->find(handler);
  return found && (*found)(args);
}

bool GuiWin32::raise(const rt::FormSpec& form, std::string_view control_name, Event event,
                     std::int32_t arg) {
  if (m_ending) return false;
  for (const rt::EventBinding& binding : form.events) {
    if (binding.event != event || binding.control != control_name) continue;
    return call_handler(binding.handler, {form.key, control_name, event, arg});
  }
  return false;
}

namespace {

bool is_bound(const rt::FormSpec& form, std::string_view control_name, Event event) {
  for (const rt::EventBinding& binding : form.events) {
    if (binding.event == event && binding.control == control_name) return true;
  }
  return false;
}

}  // namespace

FormControl* GuiWin32::control_of(FormWindow& w, HWND hwnd) {
  const int id = GetDlgCtrlID(hwnd);
  if (id < static_cast<int>(kFirstControlId)) return nullptr;
  const auto index = static_cast<std::size_t>(id) - kFirstControlId;
  if (index >= w.controls.size() || w.controls[index].hwnd != hwnd) return nullptr;
  return &w.controls[index];
}

LRESULT GuiWin32::handle(FormWindow& w, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      on_command(w, wparam, lparam);
      return 0;
    case WM_NOTIFY:
      return on_notify(w, *reinterpret_cast<const NMHDR*>(lparam));
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (lparam) on_scroll(w, reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_TIMER:
      on_timer(w, wparam);
      return 0;
    case WM_CLOSE:
      on_close(w);
      return 0;
    case WM_ENDSESSION:
      // The session ends: the window is asked to close, as the close box asks.
      if (wparam) on_close(w);
      return 0;
    case WM_DESTROY:
      on_destroy(w);
      return 0;
    case WM_NCDESTROY: {
      const HWND hwnd = w.hwnd;
      const auto key = m_keys.find(hwnd);
      if (key != m_keys.end()) {
        m_windows.erase(key->second);
        m_keys.erase(key);
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    case WM_GETMINMAXINFO: {
      // A form may be smaller than the smallest window Windows lets a user size down to:
      // it keeps its form's size.
      DefWindowProcW(w.hwnd, message, wparam, lparam);
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lparam);
      limits.ptMinTrackSize.x = std::min<LONG>(limits.ptMinTrackSize.x, w.form->width);
      limits.ptMinTrackSize.y = std::min<LONG>(limits.ptMinTrackSize.y, w.form->height);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return on_colour(w, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam), message);
    case WM_ERASEBKGND:
      if (erase_for_control(w, reinterpret_cast<HDC>(wparam))) return 1;
      if (w.back_brush) {
        RECT area;
        GetClientRect(w.hwnd, &area);
        FillRect(reinterpret_cast<HDC>(wparam), &area, static_cast<HBRUSH>(w.back_brush.get()));
        return 1;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(w.hwnd, message, wparam, lparam);
}

void GuiWin32::on_command(FormWindow& w, WPARAM wparam, LPARAM lparam) {
  if (lparam == 0) {
    on_menu_command(w, LOWORD(wparam));
    return;
  }
  FormControl* c = control_of(w, reinterpret_cast<HWND>(lparam));
  if (!c || m_programmatic > 0) return;
  const rt::FormSpec& form = *w.form;
  const std::string_view name = c->spec->name;
  const UINT code = HIWORD(wparam);
  switch (c->spec->kind) {
    case ControlKind::Button:
    case ControlKind::PictureButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      if (code == BN_CLICKED) raise(form, name, Event::Clicked);
      break;
    case ControlKind::ComboBox:
      if (code == CBN_SELCHANGE) raise(form, name, Event::Selected, selection(*c));
      break;
    case ControlKind::ListBox:
      if (code == LBN_SELCHANGE) raise(form, name, Event::ListItemSelected, selection(*c));
      break;
    default:
      break;
  }
}

LRESULT GuiWin32::on_notify(FormWindow& w, const NMHDR& header) {
  FormControl* c = control_of(w, header.hwndFrom);
  if (!c) return 0;
  const rt::FormSpec& form = *w.form;
  const std::string_view name = c->spec->name;
  if (c->spec->kind == ControlKind::TabControl && header.code == static_cast<UINT>(TCN_SELCHANGE)) {
    const int page = selection(*c);
    refresh_visibility(w);
    if (m_programmatic == 0) raise(form, name, Event::Selected, page);
  } else if (c->spec->kind == ControlKind::ListView &&
             header.code == static_cast<UINT>(LVN_ITEMCHANGED) && m_programmatic == 0) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    const bool selected_now = (change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
                              !(change.uOldState & LVIS_SELECTED);
    if (selected_now) raise(form, name, Event::ListItemSelected, change.iItem);
  }
  return 0;
}

void GuiWin32::on_scroll(FormWindow& w, HWND from) {
  FormControl* c = control_of(w, from);
  if (!c || c->spec->kind != ControlKind::Slider) return;
  const int position = static_cast<int>(SendMessageW(from, TBM_GETPOS, 0, 0));
  if (position == c->slider_position) return;
  c->slider_position = position;
  if (m_programmatic == 0) raise(*w.form, c->spec->name, Event::SliderMoved, position);
}

void GuiWin32::on_timer(FormWindow& w, UINT_PTR id) {
  if (id < kFirstControlId) return;
  const std::size_t index = id - kFirstControlId;
  if (index >= w.controls.size() || w.controls[index].timer_period == 0) return;
  raise(*w.form, w.controls[index].spec->name, Event::Tick);
}

void GuiWin32::on_close(FormWindow& w) {
  const rt::FormSpec& form = *w.form;
  const HWND hwnd = w.hwnd;
  const bool allowed = m_ending || !is_bound(form, {}, Event::CanBeClosed) ||
                       raise(form, {}, Event::CanBeClosed);
  if (!allowed || !IsWindow(hwnd)) return;
  if (FormWindow* still = window_of(hwnd)) {
    if (still->disabled_owner && IsWindow(still->disabled_owner)) EnableWindow(still->disabled_owner, TRUE);
  }
  DestroyWindow(hwnd);
}

void GuiWin32::on_destroy(FormWindow& w) {
  for (const FormControl& c : w.controls) {
    if (c.timer_period != 0) KillTimer(w.hwnd, kFirstControlId + c.index);
  }
  for (FormControl& c : w.controls) c.timer_period = 0;
  if (w.disabled_owner && IsWindow(w.disabled_owner)) EnableWindow(w.disabled_owner, TRUE);
  const rt::FormSpec& form = *w.form;
  const bool startup = form.key == m_startup_window;
  raise(form, {}, Event::Destroyed);
  if (startup && !m_ending) PostQuitMessage(0);
}

LRESULT GuiWin32::on_colour(FormWindow& w, HDC dc, HWND from, UINT message) {
  FormControl* c = control_of(w, from);
  const LRESULT standard = DefWindowProcW(w.hwnd, message, reinterpret_cast<WPARAM>(dc),
                                          reinterpret_cast<LPARAM>(from));
  if (!c) return standard;
  const ControlKind kind = c->spec->kind;
  if (c->text_colour) {
    SetTextColor(dc, *c->text_colour);
  } else if (kind == ControlKind::Hyperlink) {
    SetTextColor(dc, kLinkColour);
  }
  if (c->back_colour) {
    if (!c->back_brush) c->back_brush.reset(CreateSolidBrush(*c->back_colour));
    SetBkColor(dc, *c->back_colour);
    return reinterpret_cast<LRESULT>(c->back_brush.get());
  }
  return standard;
}

bool GuiWin32::handle_control(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  const HWND parent = GetParent(hwnd);
  FormWindow* w = window_of(parent);
  FormControl* c = w ? control_of(*w, hwnd) : nullptr;
  if (!c) return false;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The event runs on the press itself; the control then handles the press as usual,
      // unless the handler took the control away.
      const rt::FormSpec& form = *w->form;
      if (is_bound(form, c->spec->name, Event::LeftPress)) {
        raise(form, c->spec->name, Event::LeftPress);
        if (!IsWindow(hwnd)) {
          result = 0;
          return true;
        }
      }
      return false;
    }
    case WM_SETCURSOR:
      if (c->spec->kind != ControlKind::Hyperlink) return false;
      SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // the hand
      result = TRUE;
      return true;
    case WM_ERASEBKGND:
      // A group box and a transparent label show what lies beneath them.
      if (c->spec->kind != ControlKind::GroupBox && c->spec->kind != ControlKind::TransparentLabel) return false;
      paint_beneath(*w, *c, reinterpret_cast<HDC>(wparam));
      result = 1;
      return true;
    case WM_SETTEXT:
      // A static control draws a new text at once over the old one without erasing it: a
      // transparent label takes the text and is painted afresh instead.
      if (c->spec->kind != ControlKind::TransparentLabel) return false;
      result = DefWindowProcW(hwnd, message, wparam, lparam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return true;
    case WM_PAINT:
      if (c->spec->kind == ControlKind::TransparentLabel) {
        paint_transparent_label(*w, *c);
      } else if (c->spec->kind == ControlKind::BarChart) {
        paint_bar_chart(hwnd, c->chart_bars);
      } else if (c->image) {
        paint_picture(hwnd, c->image);
      } else {
        return false;
      }
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace w32
