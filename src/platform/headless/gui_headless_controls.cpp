// The headless GUI's windows and controls as data: building them from the form tables,
// their properties, and the commands of lists, trees and edit boxes.
#include <algorithm>

#include "platform/headless/gui_headless.h"
#include "platform/headless/gui_headless_state.h"
#include "runtime/text.h"

namespace hl {

namespace {

constexpr char kFormClass[] = "TavrinForm";

std::vector<std::string> split_items(std::string_view items) {
  return items.empty() ? std::vector<std::string>{} : rt::split_text(items, "\n");
}

}  // namespace

bool is_windowless(rt::ControlKind kind) {
  switch (kind) {
    case rt::ControlKind::Timer:
    case rt::ControlKind::ZipControl:
    case rt::ControlKind::CommonDialog:
    case rt::ControlKind::BalloonTip:
    case rt::ControlKind::DragDrop:
      return true;
    default:
      return false;
  }
}

const char* control_class(rt::ControlKind kind) {
  switch (kind) {
    case rt::ControlKind::Label:
    case rt::ControlKind::TransparentLabel:
      return "Static";
    case rt::ControlKind::EditBox:
      return "Edit";
    case rt::ControlKind::Button:
    case rt::ControlKind::CheckBox:
    case rt::ControlKind::RadioButton:
    case rt::ControlKind::GroupBox:
      return "Button";
    case rt::ControlKind::ComboBox:
      return "ComboBox";
    case rt::ControlKind::Slider:
      return "msctls_trackbar32";
    case rt::ControlKind::ListBox:
      return "ListBox";
    case rt::ControlKind::TreeView:
      return "SysTreeView32";
    case rt::ControlKind::TabControl:
      return "SysTabControl32";
    case rt::ControlKind::ListView:
      return "SysListView32";
    default:
      return "TavrinControl";
  }
}

void GuiHeadless::build(const rt::FormSpec& form, bool modal) {
  auto w = std::make_unique<Window>();
  w->spec = form;
  w->key = form.key;
  w->modal = modal;
  w->left = form.x;
  w->top = form.y;
  w->width = form.width;
  w->height = form.height;
  std::weak_ptr<bool> alive = m_alive;
  w->handle = m_desktop.add_window(kFormClass, form.title, 0,
                                   [this, alive](rt::WindowHandle h, std::uint32_t m, std::uintptr_t wp,
                                                 std::intptr_t lp) -> std::intptr_t {
                                     if (alive.expired()) return 0;
                                     return own_procedure(h, m, wp, lp);
                                   });
  // The window is shown as its form says before "created" runs, so that the handler's
  // own visibility changes are the last word. A modal window is always shown.
  m_desktop.set_visible(w->handle, form.visible || modal);
  m_desktop.set_in_taskbar(w->handle, form.show_in_taskbar);

  for (const rt::ControlSpec& spec : form.controls) {
    if (w->controls.count(spec.name) != 0) continue;  // the first of a name wins
    Control c;
    c.spec = spec;
    c.name = spec.name;
    c.parent = spec.parent;
    c.text = spec.caption;
    c.visible = (spec.flags & rt::kHidden) == 0;
    c.enabled = (spec.flags & rt::kDisabled) == 0;
    c.checked = (spec.flags & rt::kChecked) != 0;
    c.left = spec.x;
    c.top = spec.y;
    c.width = spec.width;
    c.height = spec.height;
    c.items = split_items(spec.items);
    if (spec.kind == rt::ControlKind::Slider) {
      // A trackbar without a range in the form has the control's default range.
      if (spec.minimum != 0 || spec.maximum != 0) {
        c.minimum = std::min(spec.minimum, spec.maximum);
        c.maximum = std::max(spec.minimum, spec.maximum);
      }
      c.position = std::clamp(spec.value, c.minimum, c.maximum);
    }
    if (spec.kind == rt::ControlKind::ComboBox && !c.items.empty()) {
      c.selection = std::clamp(spec.value, 0, static_cast<int>(c.items.size()) - 1);
    }
    if (spec.kind == rt::ControlKind::TabControl && !c.items.empty()) {
      c.tab = std::clamp(spec.value, 0, static_cast<int>(c.items.size()) - 1);
    }
    if (!is_windowless(spec.kind)) {
      rt::WindowHandle holder = w->handle;
      if (auto it = w->controls.find(spec.parent); !spec.parent.empty() && it != w->controls.end() &&
                                                   it->second.handle != 0) {
        holder = it->second.handle;
      }
      // Child windows join their siblings at the bottom, so the desktop lists them in
      // the order of the table, as a dialog's controls are listed.
      c.handle = m_desktop.add_window_last(control_class(spec.kind), spec.caption, holder);
      m_desktop.set_visible(c.handle, c.visible);
    }
    if (spec.kind == rt::ControlKind::Timer) c.timer_id = m_clock.timers().new_id();
    w->controls.emplace(c.name, std::move(c));
  }

  const std::string key = w->key;
  Window& placed = *(m_windows[key] = std::move(w));
  for (auto& [name, c] : placed.controls) {
    if (c.spec.kind == rt::ControlKind::Timer && c.spec.value > 0) {
      set_timer(key, c, static_cast<std::uint32_t>(c.spec.value));
    }
  }
}

// Properties.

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
      return rt::Variant(std::int32_t{w.left});
    case rt::Prop::Top:
      return rt::Variant(std::int32_t{w.top});
    case rt::Prop::Width:
      return rt::Variant(std::int32_t{w.width});
    case rt::Prop::Height:
      return rt::Variant(std::int32_t{w.height});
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
      m_desktop.set_placement(w.handle, v.to_int());
      break;
    case rt::Prop::Translucency:
      m_desktop.set_translucency(w.handle, v.to_int());
      break;
    default:
      break;
  }
}

rt::Variant GuiHeadless::control_property(const Control& c, rt::Prop p) const {
  const bool is_list = c.spec.kind == rt::ControlKind::ComboBox || c.spec.kind == rt::ControlKind::ListBox;
  switch (p) {
    case rt::Prop::Text:
      // A list's text is its selected item.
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
      if (c.spec.kind == rt::ControlKind::ComboBox || c.spec.kind == rt::ControlKind::ListBox) {
        auto it = std::find(c.items.begin(), c.items.end(), c.text);
        c.selection = it == c.items.end() ? -1 : static_cast<int>(it - c.items.begin());
      }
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
    case rt::Prop::Selection: {
      const int index = v.to_int();
      c.selection = index >= 0 && index < count ? index : -1;
      break;
    }
    case rt::Prop::Tab: {
      const int index = v.to_int();
      if (index >= 0 && index < count) c.tab = index;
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

// Commands.

void GuiHeadless::append_text(std::string_view form, std::string_view name, std::string_view t) {
  // Edit boxes never drop text here: the block log grows without a limit.
  if (Control* c = control(form, name)) c->text.append(t);
}

void GuiHeadless::focus(std::string_view form, std::string_view name) {
  Window* w = window(form);
  if (w != nullptr && w->controls.count(name) != 0) w->focused = name;
}

std::string GuiHeadless::focused(std::string_view form) const {
  const Window* w = window(form);
  return w == nullptr ? std::string() : w->focused;
}

std::intptr_t GuiHeadless::send_control_message(std::string_view form, std::string_view name,
                                                std::uint32_t message, std::uintptr_t wparam,
                                                std::intptr_t lparam) {
  const Control* c = control(form, name);
  if (c == nullptr) return 0;
  m_control_messages.push_back(ControlMessage{std::string(form), c->name, message, wparam, lparam});
  // EM_LINESCROLL answers TRUE for a multi-line edit box, as Windows does.
  if (message == rt::kEmLineScroll && c->spec.kind == rt::ControlKind::EditBox &&
      (c->spec.flags & rt::kMultiLine) != 0) {
    return 1;
  }
  return 0;
}

int GuiHeadless::list_add(std::string_view form, std::string_view name, std::string_view item) {
  Control* c = control(form, name);
  if (c == nullptr) return -1;
  c->items.emplace_back(item);
  return static_cast<int>(c->items.size()) - 1;
}

bool GuiHeadless::list_delete(std::string_view form, std::string_view name, int index) {
  Control* c = control(form, name);
  if (c == nullptr || index < 0 || index >= static_cast<int>(c->items.size())) return false;
  c->items.erase(c->items.begin() + index);
  if (c->selection == index) {
    c->selection = -1;
  } else if (c->selection > index) {
    --c->selection;
  }
  return true;
}

void GuiHeadless::list_clear(std::string_view form, std::string_view name) {
  if (Control* c = control(form, name)) {
    c->items.clear();
    c->selection = -1;
  }
}

int GuiHeadless::list_count(std::string_view form, std::string_view name) const {
  const Control* c = control(form, name);
  return c == nullptr ? 0 : static_cast<int>(c->items.size());
}

std::string GuiHeadless::list_item(std::string_view form, std::string_view name, int index) const {
  const Control* c = control(form, name);
  if (c == nullptr || index < 0 || index >= static_cast<int>(c->items.size())) return {};
  return c->items[static_cast<std::size_t>(index)];
}

int GuiHeadless::tree_add(std::string_view form, std::string_view name, int parent, std::string_view text,
                          int placement) {
  Control* c = control(form, name);
  if (c == nullptr) return 0;
  if (parent != 0 &&
      std::none_of(c->tree.begin(), c->tree.end(), [parent](const TreeItem& i) { return i.id == parent; })) {
    return 0;  // an unknown parent adds nothing, as the tree view's insert fails
  }
  const int id = ++c->last_tree_id;
  c->tree.push_back(TreeItem{id, parent, std::string(text), placement});
  return id;
}

int GuiHeadless::tree_count(std::string_view form, std::string_view name) const {
  const Control* c = control(form, name);
  return c == nullptr ? 0 : static_cast<int>(c->tree.size());
}

std::vector<GuiHeadless::TreeItem> GuiHeadless::tree_items(std::string_view form, std::string_view name) const {
  const Control* c = control(form, name);
  return c == nullptr ? std::vector<TreeItem>{} : c->tree;
}

std::map<int, std::pair<std::string, double>> GuiHeadless::chart_bars(std::string_view form,
                                                                     std::string_view name) const {
  const Control* c = control(form, name);
  return c == nullptr ? std::map<int, std::pair<std::string, double>>{} : c->bars;
}

rt::WindowHandle GuiHeadless::window_handle(std::string_view form, std::string_view name) const {
  if (name.empty()) {
    const Window* w = window(form);
    return w == nullptr ? 0 : w->handle;
  }
  const Control* c = control(form, name);
  return c == nullptr ? 0 : c->handle;
}

}  // namespace hl
