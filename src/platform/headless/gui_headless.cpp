#include "platform/headless/gui_headless.h"

#include <algorithm>

#include "platform/headless/gui_headless_state.h"
#include "runtime/text.h"

namespace hl {

GuiHeadless::GuiHeadless(DesktopHeadless& desktop, TimerClock& clock) : m_desktop(desktop), m_clock(clock) {}

GuiHeadless::~GuiHeadless() {
  // The clock and the desktop may outlive the GUI: its timers stop, and its window
  // procedures, which stay on the desktop, fall silent. No message is sent, since the
  // objects that subclassed the windows may be gone already.
  for (auto& [key, w] : m_windows) stop_timers(*w);
  m_alive.reset();
}

void GuiHeadless::set_handlers(const rt::HandlerRegistry& handlers) { m_handlers = &handlers; }

GuiHeadless::Window* GuiHeadless::window(std::string_view form) {
  auto it = m_windows.find(form);
  // A window that the desktop destroyed behind the GUI's back counts as gone.
  if (it == m_windows.end() || !m_desktop.is_window(it->second->handle)) return nullptr;
  return it->second.get();
}

const GuiHeadless::Window* GuiHeadless::window(std::string_view form) const {
  auto it = m_windows.find(form);
  if (it == m_windows.end() || !m_desktop.is_window(it->second->handle)) return nullptr;
  return it->second.get();
}

GuiHeadless::Window* GuiHeadless::window_of_handle(rt::WindowHandle h) {
  for (auto& [key, w] : m_windows) {
    if (w->handle == h) return w.get();
  }
  return nullptr;
}

GuiHeadless::Control* GuiHeadless::control(std::string_view form, std::string_view name) {
  Window* w = window(form);
  if (w == nullptr) return nullptr;
  auto it = w->controls.find(name);
  return it == w->controls.end() ? nullptr : &it->second;
}

const GuiHeadless::Control* GuiHeadless::control(std::string_view form, std::string_view name) const {
  const Window* w = window(form);
  if (w == nullptr) return nullptr;
  auto it = w->controls.find(name);
  return it == w->controls.end() ? nullptr : &it->second;
}

GuiHeadless::Control* GuiHeadless::usable_control(std::string_view form, std::string_view name) {
  Window* w = window(form);
  if (w == nullptr || !w->enabled) return nullptr;
  Control* target = control(form, name);
  const Control* c = target;
  // The walk is bounded by the number of controls, so a table whose containers name each
  // other cannot loop.
  for (std::size_t depth = 0; c != nullptr && depth <= w->controls.size(); ++depth) {
    if (!c->visible || !c->enabled) return nullptr;
    if (c->parent.empty()) return target;
    auto it = w->controls.find(c->parent);
    if (it == w->controls.end()) return target;
    const Control& holder = it->second;
    if (holder.spec.kind == rt::ControlKind::TabControl && c->spec.tab_page >= 0 &&
        holder.tab != c->spec.tab_page) {
      return nullptr;
    }
    c = &holder;
  }
  return target;
}

std::optional<bool> GuiHeadless::raise(std::string_view form, std::string_view control, rt::Event event,
                                       std::int32_t arg) {
  const Window* w = window(form);
  if (w == nullptr) return std::nullopt;
  for (const rt::EventBinding& b : w->spec.events) {
    if (b.control == control && b.event == event) return invoke(form, control, event, arg, b.handler);
  }
  return std::nullopt;
}

std::optional<bool> GuiHeadless::invoke(std::string_view form, std::string_view control, rt::Event event,
                                        std::int32_t arg, std::string_view handler) {
  if (m_ending || m_handlers == nullptr || handler.empty()) return std::nullopt;
  const rt::Handler* found = m_handlers->find(handler);
  if (found == nullptr) return std::nullopt;
  // The handler may destroy the window whose names the arguments would point into, so the
  // names and the handler are copied first.
  const rt::Handler h = *found;
  const std::string form_key(form);
  const std::string control_name(control);
  return h(rt::EventArgs{form_key, control_name, event, arg});
}

bool GuiHeadless::load_window(const rt::FormSpec& form, bool modal) {
  if (m_ending) return false;
  if (Window* w = window(form.key)) {
    // An open window is not built again: loading it shows it, restored when hiding left
    // it minimised.
    if (m_desktop.placement(w->handle) == 2) m_desktop.set_placement(w->handle, 0);
    m_desktop.set_visible(w->handle, true);
    return true;
  }
  build(form, modal);
  const std::string key(form.key);
  if (m_startup_window.empty()) m_startup_window = key;
  m_loads.push_back(key);
  raise(key, {}, rt::Event::Created);
  if (modal && !m_ending && window(key) != nullptr) run_modal(key);
  return true;
}

void GuiHeadless::run_modal(std::string_view form) {
  const std::string key(form);
  if (m_modal_hook) m_modal_hook(key);
  // The user is done with the window: when it is still open, its close box is pressed,
  // and a window that refuses to close stays open without blocking the caller.
  if (!m_ending && window(key) != nullptr) press_close_box(key);
  if (Window* w = window(key)) w->modal = false;
}

bool GuiHeadless::is_loaded(std::string_view form) const { return window(form) != nullptr; }

bool GuiHeadless::is_modal(std::string_view form) const {
  const Window* w = window(form);
  return w != nullptr && w->modal;
}

const rt::FormSpec* GuiHeadless::form_of(std::string_view form) const {
  const Window* w = window(form);
  return w == nullptr ? nullptr : &w->spec;
}

void GuiHeadless::destroy_window(std::string_view form) {
  // Once the program ends no code of the window runs any more, WM_DESTROY included.
  if (m_ending) return;
  Window* w = window(form);
  if (w == nullptr || w->destroying) return;
  w->destroying = true;
  const std::string key(form);
  const rt::WindowHandle handle = w->handle;
  stop_timers(*w);
  m_desktop.destroy(handle);
  // The runtime's own procedure forgets the window on WM_DESTROY; a subclass that kept the
  // message from it must not leave a dead window behind.
  forget(key, handle);
}

void GuiHeadless::close_window(std::string_view form) { press_close_box(form); }

void GuiHeadless::press_close_box(std::string_view form) {
  if (m_ending) return;
  if (const Window* w = window(form)) m_desktop.send_message(w->handle, rt::kWmClose, 0, 0);
}

void GuiHeadless::forget(std::string_view form, rt::WindowHandle handle) {
  auto it = m_windows.find(form);
  if (it == m_windows.end() || it->second->handle != handle) return;
  stop_timers(*it->second);
  m_windows.erase(it);
}

std::intptr_t GuiHeadless::own_procedure(rt::WindowHandle h, std::uint32_t message, std::uintptr_t wparam,
                                         std::intptr_t) {
  Window* w = window_of_handle(h);
  if (w == nullptr) return 0;
  const std::string key = w->key;
  switch (message) {
    case rt::kWmQueryEndSession:
      // The runtime lets the session end, as Windows' default answer does.
      return 1;
    case rt::kWmEndSession:
      // The session ends: the window is asked to close, as its close box asks. A
      // cancelled end (wParam FALSE) changes nothing.
      if (wparam == 0) return 0;
      [[fallthrough]];
    case rt::kWmClose: {
      if (m_ending) return 0;
      // No handler bound to "can_be_closed" lets the window close.
      const bool allowed = raise(key, {}, rt::Event::CanBeClosed).value_or(true);
      if (allowed) destroy_window(key);
      return 0;
    }
    case rt::kWmDestroy:
      stop_timers(*w);
      raise(key, {}, rt::Event::Destroyed);
      forget(key, h);
      return 0;
    default:
      return 0;
  }
}

void GuiHeadless::end_program(int exit_code) {
  if (m_ending) return;
  m_ending = true;
  m_exit_code = exit_code;
  for (auto& [key, w] : m_windows) stop_timers(*w);
}

int GuiHeadless::run_message_loop() {
  for (;;) {
    if (m_ending) return m_exit_code.value_or(0);
    if (m_startup_window.empty() || window(m_startup_window) == nullptr) return 0;
    // Without a running timer nothing can happen any more on a headless desktop: no user
    // acts on it. A test's loop ends rather than waiting forever; a real program stays,
    // as it would in the notification area, until it is ended from outside.
    if (!m_clock.wait_and_fire()) {
      if (!m_stay_when_idle) return m_exit_code.value_or(0);
      m_clock.sleep(kIdleWaitMs);
    }
  }
}

void GuiHeadless::process_events() {
  if (m_ending) return;
  const std::uint64_t now = m_clock.milliseconds();
  while (!m_ending && m_clock.timers().fire_one_due(now)) {
  }
}

void GuiHeadless::set_timer(std::string_view form, Control& c, std::uint32_t period) {
  if (c.spec.kind != rt::ControlKind::Timer) return;
  c.period = period;
  if (period == 0 || m_ending) {
    m_clock.timers().cancel(c.timer_id);
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  const std::string key(form);
  const std::string name = c.name;
  const int id = c.timer_id;
  m_clock.timers().set(id, period, m_clock.milliseconds(), [this, alive, key, name, id] {
    if (alive.expired()) return;
    const Control* c = control(key, name);
    if (c == nullptr || c->timer_id != id) {
      m_clock.timers().cancel(id);
      return;
    }
    raise(key, name, rt::Event::Tick);
  });
}

void GuiHeadless::stop_timers(Window& w) {
  for (auto& [name, c] : w.controls) {
    if (c.timer_id != 0) m_clock.timers().cancel(c.timer_id);
  }
}

// Test controls.

bool GuiHeadless::click(std::string_view form, std::string_view name) {
  Control* c = usable_control(form, name);
  if (c == nullptr) return false;
  if (c->spec.kind == rt::ControlKind::CheckBox) c->checked = !c->checked;
  if (c->spec.kind == rt::ControlKind::RadioButton) {
    // A radio button turns the others of its container off.
    for (auto& [other_name, other] : window(form)->controls) {
      if (other.spec.kind == rt::ControlKind::RadioButton && other.parent == c->parent) other.checked = false;
    }
    c->checked = true;
  }
  raise(form, name, rt::Event::Clicked);
  return true;
}

bool GuiHeadless::left_press(std::string_view form, std::string_view name) {
  if (usable_control(form, name) == nullptr) return false;
  raise(form, name, rt::Event::LeftPress);
  return true;
}

bool GuiHeadless::select_item(std::string_view form, std::string_view name, int index) {
  Control* c = usable_control(form, name);
  if (c == nullptr || index < 0 || index >= static_cast<int>(c->items.size())) return false;
  const rt::ControlKind kind = c->spec.kind;
  if (kind != rt::ControlKind::ListBox && kind != rt::ControlKind::ComboBox &&
      kind != rt::ControlKind::ListView) {
    return false;
  }
  select_in_list(*c, index);
  raise(form, name, kind == rt::ControlKind::ComboBox ? rt::Event::Selected : rt::Event::ListItemSelected,
        index);
  return true;
}

bool GuiHeadless::select_tab(std::string_view form, std::string_view name, int index) {
  Control* c = usable_control(form, name);
  if (c == nullptr || c->spec.kind != rt::ControlKind::TabControl || index < 0 ||
      index >= static_cast<int>(c->items.size())) {
    return false;
  }
  c->tab = index;
  raise(form, name, rt::Event::Selected, index);
  return true;
}

bool GuiHeadless::move_slider(std::string_view form, std::string_view name, int position) {
  Control* c = usable_control(form, name);
  if (c == nullptr || c->spec.kind != rt::ControlKind::Slider) return false;
  c->position = std::clamp(position, c->minimum, c->maximum);
  raise(form, name, rt::Event::SliderMoved, c->position);
  return true;
}

bool GuiHeadless::type_text(std::string_view form, std::string_view name, std::string_view text) {
  Control* c = usable_control(form, name);
  if (c == nullptr) return false;
  const bool editable = (c->spec.kind == rt::ControlKind::EditBox && (c->spec.flags & rt::kReadOnly) == 0) ||
                        c->spec.kind == rt::ControlKind::ComboBox;
  if (!editable) return false;
  c->text = text;
  c->text_fits = true;
  if (c->spec.kind == rt::ControlKind::ComboBox) c->selection = -1;
  return true;
}

bool GuiHeadless::type_text_beyond_code_page(std::string_view form, std::string_view name,
                                             std::string_view shown) {
  if (!type_text(form, name, shown)) return false;
  control(form, name)->text_fits = false;
  return true;
}

bool GuiHeadless::choose_menu_item(std::string_view form, std::uint32_t item_number) {
  const Window* w = window(form);
  if (w == nullptr || !w->enabled) return false;
  for (const rt::MenuItemSpec& item : w->spec.menus) {
    if (item.number != item_number || item.level < 1 || item.caption == "-") continue;
    const std::string handler(item.handler);
    invoke(form, {}, rt::Event::MenuItem, static_cast<std::int32_t>(item_number), handler);
    return true;
  }
  return false;
}

bool GuiHeadless::tray_event(std::string_view form, std::int32_t mouse_message) {
  // The notification area answers for a hidden window too: that is what it is for.
  if (window(form) == nullptr) return false;
  raise(form, {}, rt::Event::Tray, mouse_message);
  return true;
}

// Message boxes, menus and dialogs.

int GuiHeadless::message_box(std::string_view text, std::uint32_t flags, std::string_view title) {
  // After the end of the program nothing is shown any more.
  if (m_ending) return rt::kIdOk;
  m_message_boxes.push_back(MessageBoxRecord{std::string(text), flags, std::string(title)});
  if (!m_message_box_hook) return rt::kIdOk;
  const MessageBoxRecord record = m_message_boxes.back();
  return m_message_box_hook(record);
}

void GuiHeadless::popup_menu(std::string_view form, std::string_view menu) {
  const Window* w = window(form);
  if (m_ending || w == nullptr) return;
  const std::string menu_name(menu);
  m_popups_shown.push_back(menu_name);
  if (!m_popup_hook) return;
  const std::optional<std::uint32_t> chosen = m_popup_hook(menu_name);
  w = window(form);
  if (!chosen || w == nullptr) return;
  for (const rt::MenuItemSpec& item : w->spec.menus) {
    if (item.menu != menu_name || item.number != *chosen || item.level < 1 || item.caption == "-") continue;
    const std::string handler(item.handler);
    invoke(form, {}, rt::Event::MenuItem, static_cast<std::int32_t>(*chosen), handler);
    return;
  }
}

std::optional<std::string> GuiHeadless::open_file_dialog(std::string_view filter, std::string_view title) {
  if (m_ending) return std::nullopt;
  m_file_dialogs.push_back(FileDialog{std::string(filter), std::string(title)});
  if (m_file_answers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(m_file_answers.front());
  m_file_answers.pop_front();
  return answer;
}

}  // namespace hl
