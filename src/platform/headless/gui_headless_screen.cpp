// What the screen of a Windows desktop would show of the headless GUI's controls.
#include "platform/headless/gui_headless.h"
#include "platform/headless/gui_headless_state.h"

namespace hl {
namespace {

bool has_menu_bar(const rt::FormSpec& form) {
  for (const rt::MenuItemSpec& item : form.menus) {
    if (item.level == 0 && !item.popup_only) return true;
  }
  return false;
}

}  // namespace

bool GuiHeadless::in_sight(std::string_view form, std::string_view name) const {
  const Window* w = window(form);
  if (w == nullptr || !m_desktop.visible(w->handle) || m_desktop.placement(w->handle) == 2) return false;
  const Control* c = control(form, name);
  if (c == nullptr || is_windowless(c->spec.kind)) return false;
  // Every control lies at its containers' offsets plus its own, within the client area.
  int x = c->left, y = c->top;
  const Control* at = c;
  for (std::size_t depth = 0; depth <= w->controls.size(); ++depth) {
    if (!at->visible) return false;
    if (at->parent.empty()) break;
    const auto holder = w->controls.find(at->parent);
    if (holder == w->controls.end()) break;
    const Control& h = holder->second;
    if (h.spec.kind == rt::ControlKind::TabControl && at->spec.tab_page >= 0 && h.tab != at->spec.tab_page) {
      return false;
    }
    x += h.left;
    y += h.top;
    at = &h;
  }
  const Rect r = window_rect(*w);
  const int client_width = r.width - 2 * kFrame;
  const int client_height = r.height - 2 * kFrame - kCaption - (has_menu_bar(w->spec) ? kMenuBar : 0);
  return c->width > 0 && c->height > 0 && x < client_width && y < client_height && x + c->width > 0 &&
         y + c->height > 0;
}

bool GuiHeadless::slider_vertical(std::string_view form, std::string_view name) const {
  const Control* c = control(form, name);
  return c != nullptr && c->spec.kind == rt::ControlKind::Slider && (c->spec.flags & rt::kVertical) != 0;
}

std::span<const rt::ListColumn> GuiHeadless::list_view_columns(std::string_view form, std::string_view name) const {
  const Control* c = control(form, name);
  if (c == nullptr || c->spec.kind != rt::ControlKind::ListView) return {};
  return c->spec.columns;
}

}  // namespace hl
