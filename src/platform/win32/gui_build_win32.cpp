// Building a form's window and its controls from the form table.

#include <algorithm>
#include <span>

#include "platform/win32/gui_win32.h"
#include "platform/win32/html_view_win32.h"
#include "platform/win32/wide_text.h"
#include "runtime/text.h"

namespace w32 {
namespace {

using rt::ControlKind;

struct ControlClass {
  const wchar_t* name = nullptr;  // nullptr: the control has no window
  DWORD style = 0;
  DWORD ex_style = 0;
};

DWORD edit_style(std::uint32_t flags) {
  DWORD style = ES_LEFT | WS_TABSTOP;
  if (flags & rt::kMultiLine) {
    style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  } else {
    style |= ES_AUTOHSCROLL;
  }
  if (flags & rt::kHScroll) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  if (flags & rt::kVScroll) style |= WS_VSCROLL;
  if (flags & rt::kPassword) style |= ES_PASSWORD;
  if (flags & rt::kReadOnly) style |= ES_READONLY;
  return style;
}

ControlClass class_of(const rt::ControlSpec& spec) {
  switch (spec.kind) {
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
    case ControlKind::Hyperlink:
    case ControlKind::PictureBox:
    case ControlKind::BarChart:
    case ControlKind::HtmlView:
      // SS_NOTIFY: without it a static control lets every mouse message through to the
      // window beneath, and its left press could not be seen.
      return {L"STATIC", SS_LEFT | SS_NOTIFY};
    case ControlKind::EditBox:
      return {L"EDIT", edit_style(spec.flags), WS_EX_CLIENTEDGE};
    case ControlKind::Button:
    case ControlKind::PictureButton:
      return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
    case ControlKind::CheckBox:
      return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
    case ControlKind::RadioButton:
      return {L"BUTTON", BS_AUTORADIOBUTTON};
    case ControlKind::GroupBox:
      return {L"BUTTON", BS_GROUPBOX};
    case ControlKind::ComboBox:
      // An editable box with a list: a text of its own can be written and read back.
      return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::ListBox:
      return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP};
    case ControlKind::Slider:
      // A vertical slider has its minimum at the top.
      return {TRACKBAR_CLASSW, static_cast<DWORD>(((spec.flags & rt::kVertical) ? TBS_VERT : TBS_HORZ) | WS_TABSTOP)};
    case ControlKind::TreeView:
      return {WC_TREEVIEWW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
              WS_EX_CLIENTEDGE};
    case ControlKind::TabControl:
      return {WC_TABCONTROLW, WS_TABSTOP};
    case ControlKind::ListView:
      return {WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP,
              WS_EX_CLIENTEDGE};
    case ControlKind::ShapeBox:
      // A frame that lets every mouse message through to what lies beneath it.
      return {L"STATIC", SS_LEFT};
    case ControlKind::Timer:
    case ControlKind::ZipControl:
    case ControlKind::BalloonTip:
    case ControlKind::CommonDialog:
    case ControlKind::DragDrop:
      break;
  }
  return {};
}

// A radio button starts a new group unless the control before it in the table is a radio
// button of the same container, so that each container's buttons exclude each other.
bool starts_radio_group(const FormWindow& w, const FormControl& c) {
  if (c.index == 0) return true;
  const rt::ControlSpec& before = *w.controls[c.index - 1].spec;
  return before.kind != ControlKind::RadioButton || before.parent != c.spec->parent;
}

void add_items(HWND hwnd, ControlKind kind, std::string_view items) {
  int index = 0;
  for (const std::string& item : rt::split_text(items, "\n")) {
    const std::wstring text = wide_from_cp936(item);
    if (kind == ControlKind::TabControl) {
      TCITEMW tab{};
      tab.mask = TCIF_TEXT;
      tab.pszText = const_cast<wchar_t*>(text.c_str());
      SendMessageW(hwnd, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&tab));
    } else if (kind == ControlKind::ComboBox) {
      SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } else if (kind == ControlKind::ListBox) {
      SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
}

// The form's column headers, left to right; a list view without columns in its form has
// none.
void add_columns(HWND hwnd, std::span<const rt::ListColumn> columns) {
  int index = 0;
  for (const rt::ListColumn& c : columns) {
    const std::wstring title = wide_from_cp936(c.title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    column.cx = c.width;
    column.iSubItem = index;
    SendMessageW(hwnd, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&column));
  }
}

void initialise(FormControl& c) {
  const rt::ControlSpec& spec = *c.spec;
  const HWND hwnd = c.hwnd;
  switch (spec.kind) {
    case ControlKind::EditBox:
      // Zero lifts the default limit of about 32,000 characters, which would otherwise
      // drop every line appended beyond it.
      if (spec.flags & rt::kNoTextLimit) SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
      break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      if (spec.flags & rt::kChecked) SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      break;
    case ControlKind::ComboBox:
      // A selection the list does not hold (-1 among them) leaves the box with no
      // selection and the form's text.
      add_items(hwnd, spec.kind, spec.items);
      if (spec.value >= 0 && spec.value < SendMessageW(hwnd, CB_GETCOUNT, 0, 0)) {
        SendMessageW(hwnd, CB_SETCURSEL, spec.value, 0);
      } else {
        SetWindowTextW(hwnd, wide_from_cp936(spec.caption).c_str());
      }
      break;
    case ControlKind::ListBox:
      add_items(hwnd, spec.kind, spec.items);
      break;
    case ControlKind::TabControl:
      add_items(hwnd, spec.kind, spec.items);
      if (const auto count = SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0); count > 0) {
        SendMessageW(hwnd, TCM_SETCURSEL, std::clamp<LRESULT>(spec.value, 0, count - 1), 0);
      }
      break;
    case ControlKind::Slider:
      // A slider without a range in the form keeps the control's own, 0 to 100.
      if (spec.minimum != 0 || spec.maximum != 0) {
        SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, std::min(spec.minimum, spec.maximum));
        SendMessageW(hwnd, TBM_SETRANGEMAX, FALSE, std::max(spec.minimum, spec.maximum));
      }
      SendMessageW(hwnd, TBM_SETPOS, TRUE, spec.value);
      c.slider_position = static_cast<int>(SendMessageW(hwnd, TBM_GETPOS, 0, 0));
      break;
    case ControlKind::ListView:
      add_columns(hwnd, spec.columns);
      break;
    default:
      break;
  }
}

}  // namespace

bool GuiWin32::build_window(FormWindow& w, HWND owner) {
  const rt::FormSpec& form = *w.form;
  w.controls.reserve(form.controls.size());
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    FormControl c;
    c.spec = &form.controls[i];
    c.index = i;
    c.left = c.spec->x;
    c.top = c.spec->y;
    c.width = c.spec->width;
    c.height = c.spec->height;
    c.shown = !(c.spec->flags & rt::kHidden);
    c.enabled = !(c.spec->flags & rt::kDisabled);
    c.text = std::string(c.spec->caption);
    w.by_name.emplace(std::string(c.spec->name), i);
    w.controls.push_back(std::move(c));
  }
  for (FormControl& c : w.controls) {
    if (c.spec->parent.empty()) continue;
    const auto parent = w.by_name.find(c.spec->parent);
    if (parent != w.by_name.end() && parent->second != c.index) c.parent = static_cast<int>(parent->second);
  }

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  w.hwnd = CreateWindowExW(0, L"TavrinForm", wide_from_cp936(form.title).c_str(), style, form.x, form.y,
                           form.width, form.height, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!w.hwnd) return false;
  m_keys[w.hwnd] = std::string(form.key);
  // Creating the window kept it to Windows' smallest size; with the window known, its
  // procedure lets it have its form's size.
  SetWindowPos(w.hwnd, nullptr, 0, 0, form.width, form.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (w.modal) w.disabled_owner = owner;
  build_menu_bar(w);
  for (FormControl& c : w.controls) build_control(w, c);
  refresh_visibility(w);
  // A timer with a period in the form runs from the load on.
  for (FormControl& c : w.controls) {
    if (c.spec->kind == ControlKind::Timer && c.spec->value > 0) {
      set_timer(w, c, static_cast<std::uint32_t>(c.spec->value));
    }
  }
  return true;
}

void GuiWin32::build_control(FormWindow& w, FormControl& c) {
  const ControlClass cls = class_of(*c.spec);
  if (!cls.name) return;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | cls.style;
  if (!c.enabled) style |= WS_DISABLED;
  if (c.spec->kind == ControlKind::RadioButton && starts_radio_group(w, c)) style |= WS_GROUP | WS_TABSTOP;
  // A drop-down list needs room below the box for its list.
  const int height = c.spec->kind == ControlKind::ComboBox ? c.height + 200 : c.height;
  const HMENU id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFirstControlId + c.index));
  // A hypertext view is a hosted browser where the system provides one, and the plain
  // placeholder of its class otherwise.
  if (c.spec->kind == ControlKind::HtmlView) {
    c.hwnd = create_html_view(w.hwnd, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (style & WS_DISABLED),
                              c.width, height, id);
    c.hosts_browser = c.hwnd != nullptr;
  }
  if (!c.hwnd) {
    c.hwnd = CreateWindowExW(cls.ex_style, cls.name, wide_from_cp936(c.spec->caption).c_str(), style, 0, 0,
                             c.width, height, w.hwnd, id, GetModuleHandleW(nullptr), nullptr);
  }
  if (!c.hwnd) return;
  SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SetWindowSubclass(c.hwnd, &GuiWin32::control_procedure, 1, 0);
  ++m_programmatic;
  initialise(c);
  --m_programmatic;
  place_control(w, c);
}

void GuiWin32::place_control(FormWindow& w, FormControl& c) {
  if (!c.hwnd) return;
  int x = c.left, y = c.top;
  for (int p = c.parent; p >= 0; p = w.controls[static_cast<std::size_t>(p)].parent) {
    x += w.controls[static_cast<std::size_t>(p)].left;
    y += w.controls[static_cast<std::size_t>(p)].top;
  }
  const int height = c.spec->kind == ControlKind::ComboBox ? c.height + 200 : c.height;
  // Controls inside a container lie above it.
  SetWindowPos(c.hwnd, c.parent >= 0 ? HWND_TOP : nullptr, x, y, c.width, height,
               SWP_NOACTIVATE | (c.parent >= 0 ? 0 : SWP_NOZORDER));
}

bool GuiWin32::effectively_shown(const FormWindow& w, const FormControl& c) const {
  if (!c.shown) return false;
  if (c.parent < 0) return true;
  const FormControl& parent = w.controls[static_cast<std::size_t>(c.parent)];
  if (c.spec->tab_page >= 0 && parent.spec->kind == ControlKind::TabControl && parent.hwnd) {
    const auto page = SendMessageW(parent.hwnd, TCM_GETCURSEL, 0, 0);
    if (page != c.spec->tab_page) return false;
  }
  return effectively_shown(w, parent);
}

void GuiWin32::refresh_visibility(FormWindow& w) {
  for (const FormControl& c : w.controls) {
    if (!c.hwnd) continue;
    const bool shown = effectively_shown(w, c);
    const bool showing = (GetWindowLongW(c.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != showing) ShowWindow(c.hwnd, shown ? SW_SHOWNA : SW_HIDE);
  }
}

}  // namespace w32
