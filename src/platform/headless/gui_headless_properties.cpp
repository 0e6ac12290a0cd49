// Properties of the headless GUI's windows and controls. A window's text, visibility,
// placement, translucency and taskbar button live on the desktop, so that the core and
// the tests see one state.
#include <algorithm>

#include "platform/headless/gui_headless.h"
#include "platform/headless/gui_headless_state.h"

namespace hl {

rt::Variant GuiHeadless::get(std::string_view form, std::string_view name, rt::Prop p) const {
  if (name.empty()) {
    const Window* w = window(form);
    return w == nullptr ? rt::Variant{} : window_property(*w, p);
  }
  const Control* c = control(form, name);
  return c == nullptr ? rt::Variant{} : control_property(*c, p);
}

void GuiHeadless::set(std::string_view form, std::string_view name, rt::Prop p, const rt::Variant& v) {
  if (name.empty()) {
    if (Window* w = window(form)) set_window_property(*w, p, v);
    return;
  }
  if (Control* c = control(form, name)) set_control_property(form, *c, p, v);
}

rt::Variant GuiHeadless::window_property(const Window& w, rt::Prop p) const {
  switch (p) {
    case rt::Prop::Text:
      return rt::Variant(m_desktop.title(w.handle));
    case rt::Prop::Visible:
      return rt::Variant(m_desktop.visible(w.handle));
    case rt::Prop::Enabled:
      return rt::Variant(w.enabled);
    case rt::Prop::Left:
      return rt::Variant(std::int32_t{window_rect(w).left});
    case rt::Prop::Top:
      return rt::Variant(std::int32_t{window_rect(w).top});
    case rt::Prop::Width:
      return rt::Variant(std::int32_t{window_rect(w).width});
    case rt::Prop::Height:
      return rt::Variant(std::int32_t{window_rect(w).height});
    case rt::Prop::ShowInTaskbar:
      return rt::Variant(m_desktop.in_taskbar(w.handle));
    case rt::Prop::Placement:
      return rt::Variant(std::int32_t{m_desktop.placement(w.handle)});
    case rt::Prop::Translucency:
      return rt::Variant(std::int32_t{m_desktop.translucency(w.handle)});
    default:
      return {};
  }
}

void GuiHeadless::set_window_property(Window& w, rt::Prop p, const rt::Variant& v) {
  switch (p) {
    case rt::Prop::Text:
      m_desktop.set_title(w.handle, v.to_text());
      break;
    case rt::Prop::Visible:
      m_desktop.set_visible(w.handle, v.to_bool());
      break;
    case rt::Prop::Enabled:
      w.enabled = v.to_bool();
      break;
    case rt::Prop::Left:
      w.left = v.to_int();
      break;
    case rt::Prop::Top:
      w.top = v.to_int();
      break;
    case rt::Prop::Width:
      w.width = v.to_int();
      break;
    case rt::Prop::Height:
      w.height = v.to_int();
      break;
    case rt::Prop::ShowInTaskbar:
      m_desktop.set_in_taskbar(w.handle, v.to_bool());
      break;
    case rt::Prop::Placement:
      set_placement(w, v.to_int());
      break;
    case rt::Prop::Translucency:
      m_desktop.set_translucency(w.handle, v.to_int());
      break;
    default:
      break;
  }
}

GuiHeadless::Rect GuiHeadless::window_rect(const Window& w) const {
  // Maximised, the window's frame lies just beyond the edges of the screen, as Windows
  // places it.
  if (m_desktop.visible(w.handle) && m_desktop.placement(w.handle) == 3) {
    return {-kFrame, -kFrame, m_screen_width + 2 * kFrame, m_screen_height + 2 * kFrame};
  }
  return {w.left, w.top, w.width, w.height};
}

void GuiHeadless::set_placement(Window& w, int placement) {
  // Windows knows no other placement; the runtime leaves the window as it is.
  if (placement < 0 || placement > 3) return;
  m_desktop.set_placement(w.handle, placement);
  if (placement == 1) {
    w.left = (m_screen_width - w.width) / 2;
    w.top = (m_screen_height - w.height) / 2;
  }
}

rt::Variant GuiHeadless::control_property(const Control& c, rt::Prop p) const {
  const bool is_list = c.spec.kind == rt::ControlKind::ListBox;
  switch (p) {
    case rt::Prop::Text:
      // A list box's text is its selected item; a combo box has a text of its own.
      if (is_list && c.selection >= 0 && c.selection < static_cast<int>(c.items.size())) {
        return rt::Variant(c.items[static_cast<std::size_t>(c.selection)]);
      }
      return rt::Variant(c.text);
    case rt::Prop::Picture:
      return rt::Variant(c.picture);
    case rt::Prop::TextColour:
      return rt::Variant(c.text_colour);
    case rt::Prop::BackColour:
      return rt::Variant(c.back_colour);
    case rt::Prop::Visible:
      return rt::Variant(c.visible);
    case rt::Prop::Enabled:
      return rt::Variant(c.enabled);
    case rt::Prop::Checked:
      return rt::Variant(c.checked);
    case rt::Prop::Position:
      return rt::Variant(std::int32_t{c.position});
    case rt::Prop::Selection:
      return rt::Variant(std::int32_t{c.selection});
    case rt::Prop::Tab:
      return rt::Variant(std::int32_t{c.tab});
    case rt::Prop::HtmlAddress:
      return rt::Variant(c.html_address);
    case rt::Prop::TimerPeriod:
      return rt::Variant(static_cast<std::int32_t>(c.period));
    case rt::Prop::Left:
      return rt::Variant(std::int32_t{c.left});
    case rt::Prop::Top:
      return rt::Variant(std::int32_t{c.top});
    case rt::Prop::Width:
      return rt::Variant(std::int32_t{c.width});
    case rt::Prop::Height:
      return rt::Variant(std::int32_t{c.height});
    case rt::Prop::ChartBar:
      return rt::Variant(std::int32_t{c.chart_bar});
    case rt::Prop::ChartBarName: {
      auto it = c.bars.find(c.chart_bar);
      return rt::Variant(it == c.bars.end() ? std::string() : it->second.first);
    }
    case rt::Prop::ChartBarValue: {
      auto it = c.bars.find(c.chart_bar);
      return rt::Variant(it == c.bars.end() ? 0.0 : it->second.second);
    }
    default:
      return {};
  }
}

void GuiHeadless::set_control_property(std::string_view form, Control& c, rt::Prop p, const rt::Variant& v) {
  const int count = static_cast<int>(c.items.size());
  switch (p) {
    case rt::Prop::Text:
      c.text = v.to_text();
      c.text_fits = true;
      if (c.spec.kind == rt::ControlKind::ListBox) {
        auto it = std::find(c.items.begin(), c.items.end(), c.text);
        c.selection = it == c.items.end() ? -1 : static_cast<int>(it - c.items.begin());
      }
      // A combo box's list lets go of its selection when a text is written into the box,
      // even one of its items, as the box's own edit control does on Windows.
      if (c.spec.kind == rt::ControlKind::ComboBox) c.selection = -1;
      // The window text of a caption-bearing control follows; an edit box's content is
      // kept only here, so that appending to a long log costs no copy.
      if (c.spec.kind != rt::ControlKind::EditBox) m_desktop.set_title(c.handle, c.text);
      break;
    case rt::Prop::Picture:
      c.picture = v.to_text();
      break;
    case rt::Prop::TextColour:
      c.text_colour = v.to_int();
      break;
    case rt::Prop::BackColour:
      c.back_colour = v.to_int();
      break;
    case rt::Prop::Visible:
      c.visible = v.to_bool();
      m_desktop.set_visible(c.handle, c.visible);
      break;
    case rt::Prop::Enabled:
      c.enabled = v.to_bool();
      break;
    case rt::Prop::Checked:
      c.checked = v.to_bool();
      break;
    case rt::Prop::Position:
      // A programmatic move raises no event; only the user's move does.
      c.position = std::clamp(v.to_int(), c.minimum, c.maximum);
      break;
    case rt::Prop::Selection:
      select_in_list(c, v.to_int());
      break;
    case rt::Prop::Tab: {
      // -1 leaves no tab selected; a tab beyond the last changes nothing.
      const int index = v.to_int();
      if (index >= -1 && index < count) c.tab = index;
      break;
    }
    case rt::Prop::HtmlAddress:
      c.html_address = v.to_text();
      m_navigations.push_back(Navigation{std::string(form), c.name, c.html_address});
      break;
    case rt::Prop::TimerPeriod:
      set_timer(form, c, static_cast<std::uint32_t>(std::max(0, v.to_int())));
      break;
    case rt::Prop::Left:
      c.left = v.to_int();
      break;
    case rt::Prop::Top:
      c.top = v.to_int();
      break;
    case rt::Prop::Width:
      c.width = v.to_int();
      break;
    case rt::Prop::Height:
      c.height = v.to_int();
      break;
    case rt::Prop::ChartBar:
      c.chart_bar = v.to_int();
      break;
    case rt::Prop::ChartBarName:
      c.bars[c.chart_bar].first = v.to_text();
      break;
    case rt::Prop::ChartBarValue:
      c.bars[c.chart_bar].second = v.to_double();
      break;
    default:
      break;
  }
}

}  // namespace hl
