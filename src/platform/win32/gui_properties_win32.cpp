// Reading and writing the properties of windows and controls.

#include <algorithm>

#include "platform/win32/gui_win32.h"
#include "platform/win32/html_view_win32.h"
#include "platform/win32/picture_win32.h"
#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

using rt::ControlKind;
using rt::Prop;

std::wstring wide_text_of(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

std::string text_of(HWND hwnd) { return cp936_from_wide(wide_text_of(hwnd)); }

std::int32_t colour_value(COLORREF colour) { return static_cast<std::int32_t>(colour); }

}  // namespace

rt::Variant GuiWin32::get(std::string_view form, std::string_view control_name, Prop p) const {
  const FormWindow* w = window(form);
  if (!w) return {};
  if (control_name.empty()) return get_window(*w, p);
  const FormControl* c = control(form, control_name);
  return c ? get_control(*w, *c, p) : rt::Variant{};
}

bool GuiWin32::text_fits_code_page(std::string_view form, std::string_view control_name) const {
  const FormControl* c = control(form, control_name);
  // The texts of controls without a window of their own are the program's, already
  // code page 936.
  if (!c || !c->hwnd || c->hosts_browser) return true;
  const std::wstring typed = wide_text_of(c->hwnd);
  // Converting back as well catches characters that a conversion maps to a look-alike
  // rather than to the default character.
  const auto narrow = cp936_from_wide_strict(typed);
  return narrow && wide_from_cp936(*narrow) == typed;
}

void GuiWin32::set(std::string_view form, std::string_view control_name, Prop p, const rt::Variant& v) {
  FormWindow* w = window(form);
  if (!w) return;
  if (control_name.empty()) {
    set_window(*w, p, v);
  } else if (FormControl* c = w->control(control_name)) {
    set_control(*w, *c, p, v);
  }
}

rt::Variant GuiWin32::get_window(const FormWindow& w, Prop p) const {
  const RECT r = window_rectangle(w);
  switch (p) {
    case Prop::Text:
      return text_of(w.hwnd);
    case Prop::Visible:
      return w.created ? IsWindowVisible(w.hwnd) != FALSE : w.wanted_visible;
    case Prop::Enabled:
      return IsWindowEnabled(w.hwnd) != FALSE;
    case Prop::Placement:
      return std::int32_t{current_placement(w)};
    case Prop::ShowInTaskbar:
      return w.show_in_taskbar;
    case Prop::Translucency:
      return std::int32_t{w.translucency};
    case Prop::BackColour:
      return colour_value(w.back_colour.value_or(GetSysColor(COLOR_BTNFACE)));
    case Prop::Left:
      return std::int32_t{r.left};
    case Prop::Top:
      return std::int32_t{r.top};
    case Prop::Width:
      return std::int32_t{r.right - r.left};
    case Prop::Height:
      return std::int32_t{r.bottom - r.top};
    default:
      return {};
  }
}

void GuiWin32::set_window(FormWindow& w, Prop p, const rt::Variant& v) {
  switch (p) {
    case Prop::Text:
      SetWindowTextW(w.hwnd, wide_from_cp936(v.to_text()).c_str());
      break;
    case Prop::Visible:
      set_visible(w, v.to_bool());
      break;
    case Prop::Enabled:
      EnableWindow(w.hwnd, v.to_bool());
      break;
    case Prop::Placement:
      set_placement(w, v.to_int());
      break;
    case Prop::ShowInTaskbar: {
      w.show_in_taskbar = v.to_bool();
      if (w.modal) break;
      // An owned window has no taskbar button; the owner is a hidden window of its own.
      const bool visible = IsWindowVisible(w.hwnd);
      if (visible) ShowWindow(w.hwnd, SW_HIDE);
      SetWindowLongPtrW(w.hwnd, GWLP_HWNDPARENT,
                        reinterpret_cast<LONG_PTR>(w.show_in_taskbar ? nullptr : m_hidden_owner));
      if (visible) ShowWindow(w.hwnd, SW_SHOWNA);
      break;
    }
    case Prop::Translucency: {
      w.translucency = std::clamp(v.to_int(), 0, 255);
      const LONG_PTR ex = GetWindowLongPtrW(w.hwnd, GWL_EXSTYLE);
      if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrW(w.hwnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
      SetLayeredWindowAttributes(w.hwnd, 0, static_cast<BYTE>(w.translucency), LWA_ALPHA);
      break;
    }
    case Prop::BackColour:
      w.back_colour = static_cast<COLORREF>(v.to_int());
      w.back_brush.reset(CreateSolidBrush(*w.back_colour));
      InvalidateRect(w.hwnd, nullptr, TRUE);
      break;
    case Prop::Left:
    case Prop::Top:
    case Prop::Width:
    case Prop::Height:
      set_window_rectangle(w, p, v.to_int());
      break;
    default:
      break;
  }
}

rt::Variant GuiWin32::get_control(const FormWindow&, const FormControl& c, Prop p) const {
  const ControlKind kind = c.spec->kind;
  switch (p) {
    case Prop::Text:
      // A browser's host window holds the name of what it hosts as its text.
      if (!c.hwnd || c.hosts_browser) return c.text;
      return text_of(c.hwnd);
    case Prop::Picture:
      return c.picture;
    case Prop::TextColour:
      return colour_value(c.text_colour.value_or(kind == ControlKind::Hyperlink ? RGB(0, 0, 255)
                                                                                : GetSysColor(COLOR_WINDOWTEXT)));
    case Prop::BackColour:
      return colour_value(c.back_colour.value_or(GetSysColor(COLOR_BTNFACE)));
    case Prop::Visible:
      return c.shown;
    case Prop::Enabled:
      return c.enabled;
    case Prop::Checked:
      return c.hwnd && SendMessageW(c.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    case Prop::Position:
      return std::int32_t{c.hwnd ? static_cast<int>(SendMessageW(c.hwnd, TBM_GETPOS, 0, 0)) : 0};
    case Prop::Selection:
    case Prop::Tab:
      return std::int32_t{selection(c)};
    case Prop::HtmlAddress:
      return c.html_address;
    case Prop::TimerPeriod:
      return static_cast<std::int32_t>(c.timer_period);
    case Prop::Left:
      return std::int32_t{c.left};
    case Prop::Top:
      return std::int32_t{c.top};
    case Prop::Width:
      return std::int32_t{c.width};
    case Prop::Height:
      return std::int32_t{c.height};
    case Prop::ChartBar:
      return std::int32_t{c.chart_bar};
    case Prop::ChartBarName:
    case Prop::ChartBarValue: {
      const auto bar = c.chart_bars.find(c.chart_bar);
      if (bar == c.chart_bars.end()) return {};
      if (p == Prop::ChartBarName) return bar->second.name;
      return bar->second.value;
    }
    default:
      return {};
  }
}

void GuiWin32::set_control(FormWindow& w, FormControl& c, Prop p, const rt::Variant& v) {
  ++m_programmatic;
  switch (p) {
    case Prop::Text:
      c.text = v.to_text();
      if (c.hwnd && !c.hosts_browser) SetWindowTextW(c.hwnd, wide_from_cp936(c.text).c_str());
      break;
    case Prop::Picture:
      set_picture(c, v.to_text());
      break;
    case Prop::TextColour:
    case Prop::BackColour:
      (p == Prop::TextColour ? c.text_colour : c.back_colour) = static_cast<COLORREF>(v.to_int());
      c.back_brush.reset();
      if (c.hwnd) InvalidateRect(c.hwnd, nullptr, TRUE);
      break;
    case Prop::Visible:
      c.shown = v.to_bool();
      refresh_visibility(w);
      break;
    case Prop::Enabled:
      c.enabled = v.to_bool();
      if (c.hwnd) EnableWindow(c.hwnd, c.enabled);
      break;
    case Prop::Checked:
      if (c.hwnd) SendMessageW(c.hwnd, BM_SETCHECK, v.to_bool() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Prop::Position:
      if (c.hwnd && c.spec->kind == ControlKind::Slider) {
        SendMessageW(c.hwnd, TBM_SETPOS, TRUE, v.to_int());
        c.slider_position = static_cast<int>(SendMessageW(c.hwnd, TBM_GETPOS, 0, 0));
      }
      break;
    case Prop::Selection:
    case Prop::Tab:
      set_selection(w, c, v.to_int());
      break;
    case Prop::HtmlAddress:
      // The address reads back as set even when no browser could take it, so that the
      // program behaves the same with and without the system's browser engine.
      c.html_address = v.to_text();
      if (c.hosts_browser) navigate_html_view(c.hwnd, c.html_address);
      break;
    case Prop::TimerPeriod:
      set_timer(w, c, static_cast<std::uint32_t>(std::max(v.to_int(), 0)));
      break;
    case Prop::Left:
    case Prop::Top:
    case Prop::Width:
    case Prop::Height:
      (p == Prop::Left ? c.left : p == Prop::Top ? c.top : p == Prop::Width ? c.width : c.height) = v.to_int();
      // Controls inside this one move with it.
      for (FormControl& any : w.controls) place_control(w, any);
      break;
    case Prop::ChartBar:
      c.chart_bar = v.to_int();
      break;
    case Prop::ChartBarName:
      c.chart_bars[c.chart_bar].name = v.to_text();
      if (c.hwnd) InvalidateRect(c.hwnd, nullptr, TRUE);
      break;
    case Prop::ChartBarValue:
      c.chart_bars[c.chart_bar].value = v.to_double();
      if (c.hwnd) InvalidateRect(c.hwnd, nullptr, TRUE);
      break;
    default:
      break;
  }
  --m_programmatic;
}

void GuiWin32::set_timer(FormWindow& w, FormControl& c, std::uint32_t period) {
  if (c.spec->kind != ControlKind::Timer) return;
  const UINT_PTR id = kFirstControlId + c.index;
  KillTimer(w.hwnd, id);
  c.timer_period = 0;
  if (period > 0 && SetTimer(w.hwnd, id, period, nullptr)) c.timer_period = period;
}

void GuiWin32::set_picture(FormControl& c, const rt::Bytes& bytes) {
  c.picture = bytes;
  c.image = PictureImage::from_bytes(bytes, SIZE{c.width, c.height});
  if (c.hwnd) InvalidateRect(c.hwnd, nullptr, TRUE);
}

int GuiWin32::selection(const FormControl& c) const {
  if (!c.hwnd) return -1;
  switch (c.spec->kind) {
    case ControlKind::ComboBox:
      return static_cast<int>(SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0));
    case ControlKind::ListBox:
      return static_cast<int>(SendMessageW(c.hwnd, LB_GETCURSEL, 0, 0));
    case ControlKind::ListView:
      return static_cast<int>(SendMessageW(c.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    case ControlKind::TabControl:
      return static_cast<int>(SendMessageW(c.hwnd, TCM_GETCURSEL, 0, 0));
    default:
      return -1;
  }
}

void GuiWin32::set_selection(FormWindow& w, FormControl& c, int index) {
  if (!c.hwnd) return;
  switch (c.spec->kind) {
    case ControlKind::ComboBox:
      SendMessageW(c.hwnd, CB_SETCURSEL, index, 0);
      break;
    case ControlKind::ListBox:
      SendMessageW(c.hwnd, LB_SETCURSEL, index, 0);
      break;
    case ControlKind::ListView: {
      LVITEMW state{};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(c.hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
      if (index >= 0) {
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(c.hwnd, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
      }
      break;
    }
    case ControlKind::TabControl:
      SendMessageW(c.hwnd, TCM_SETCURSEL, index, 0);
      refresh_visibility(w);
      break;
    default:
      break;
  }
}

}  // namespace w32
