// Menu bars and pop-up menus built from a form's menu table. A level-0 entry names a
// menu; the entries after it of higher levels are its items, a deeper level making a
// submenu of the item before it.
#include "platform/win32/gui_win32.h"
#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

// The table positions of the items of the named menu, in order.
std::vector<std::size_t> items_of(const rt::FormSpec& form, std::string_view menu) {
  std::vector<std::size_t> items;
  for (std::size_t i = 0; i < form.menus.size(); ++i) {
    if (form.menus[i].menu == menu && form.menus[i].level > 0) items.push_back(i);
  }
  return items;
}

void append_items(HMENU menu, const rt::FormSpec& form, const std::vector<std::size_t>& items,
                  std::size_t& next, int level) {
  while (next < items.size()) {
    const std::size_t self = items[next];
    const rt::MenuItemSpec& item = form.menus[self];
    if (item.level < level) return;
    ++next;
    const std::wstring caption = wide_from_cp936(item.caption);
    if (next < items.size() && form.menus[items[next]].level > item.level) {
      HMENU sub = CreatePopupMenu();
      append_items(sub, form, items, next, form.menus[items[next]].level);
      AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
    } else if (item.caption == "-") {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING, kFirstMenuId + self, caption.c_str());
    }
  }
}

HMENU build_popup(const rt::FormSpec& form, std::string_view menu) {
  const std::vector<std::size_t> items = items_of(form, menu);
  HMENU popup = CreatePopupMenu();
  std::size_t next = 0;
  if (!items.empty()) append_items(popup, form, items, next, form.menus[items.front()].level);
  return popup;
}

}  // namespace

void GuiWin32::build_menu_bar(FormWindow& w) {
  const rt::FormSpec& form = *w.form;
  HMENU bar = nullptr;
  for (const rt::MenuItemSpec& title : form.menus) {
    if (title.level != 0 || title.popup_only) continue;
    if (!bar) bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(build_popup(form, title.menu)),
                wide_from_cp936(title.caption).c_str());
  }
  // The window owns its menu bar and destroys it with itself.
  if (bar) SetMenu(w.hwnd, bar);
}

void GuiWin32::on_menu_command(FormWindow& w, UINT id) {
  if (id < kFirstMenuId) return;
  const rt::FormSpec& form = *w.form;
  const std::size_t index = id - kFirstMenuId;
  if (index >= form.menus.size()) return;
  const rt::MenuItemSpec& item = form.menus[index];
  call_handler(item.handler, {form.key, {}, rt::Event::MenuItem, static_cast<std::int32_t>(item.number)});
}

void GuiWin32::popup_menu(std::string_view form_key, std::string_view menu) {
  FormWindow* w = window(form_key);
  if (!w || m_ending) return;
  const rt::FormSpec& form = *w->form;
  if (m_popup_hook) {
    const auto chosen = m_popup_hook(menu);
    if (!chosen) return;
    for (std::size_t i = 0; i < form.menus.size(); ++i) {
      if (form.menus[i].number == *chosen && form.menus[i].menu == menu) {
        on_menu_command(*w, static_cast<UINT>(kFirstMenuId + i));
        return;
      }
    }
    return;
  }
  const UniqueMenu popup(build_popup(form, menu));
  const HWND hwnd = w->hwnd;
  POINT at{};
  GetCursorPos(&at);
  // The menu's owner must be in front, or the menu would not close when the user clicks
  // elsewhere, and it must be shown: a hidden owner gets no menu on every system. A window
  // hidden in the notification area lends the menu to a window of the runtime's own, of
  // one pixel at the mouse, shown while the menu is open.
  const bool hidden = !IsWindowVisible(hwnd);
  const HWND owner = hidden ? m_menu_owner : hwnd;
  if (hidden) SetWindowPos(owner, HWND_TOPMOST, at.x, at.y, 1, 1, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetForegroundWindow(owner);
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, owner, nullptr));
  // The message after the menu lets it go away properly.
  PostMessageW(owner, WM_NULL, 0, 0);
  if (hidden) ShowWindow(owner, SW_HIDE);
  if (chosen == 0) return;
  if (FormWindow* still = window_of(hwnd)) on_menu_command(*still, chosen);
}

}  // namespace w32
