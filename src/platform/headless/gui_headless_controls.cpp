// The headless GUI's windows and controls as data: building them from the form tables,
// and the commands of lists, trees and edit boxes.
#include <algorithm>

#include "platform/headless/gui_headless.h"
#include "platform/headless/gui_headless_state.h"
#include "runtime/text.h"

namespace hl {

namespace {

constexpr char kFormClass[] = "TavrinForm";
// The number of characters that Windows' edit control takes before a program sets a
// limit of its own.
constexpr std::size_t kEditTextLimit = 30000;

// An empty text means no items at all. It is answered here, so the result does not rest on what
// split_text makes of an empty string; "a\nb" gives two items.
std::vector<std::string> split_items(std::string_view items) {
  return items.empty() ? std::vector<std::string>{} : rt::split_text(items, "\n");
}

// The characters of code page 936 text as Windows counts them: a lead byte and the byte
// after it are one character.
bool is_lead_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++count) {
    if (is_lead_byte(text[i]) && i + 1 < text.size()) ++i;
  }
  return count;
}

// The length in bytes of the text's first characters, at most count of them.
std::size_t prefix_of_characters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t taken = 0; i < text.size() && taken < count; ++i, ++taken) {
    if (is_lead_byte(text[i]) && i + 1 < text.size()) ++i;
  }
  return i;
}

}  // namespace

void GuiHeadless::select_in_list(Control& c, int index) {
  const bool held = index >= 0 && index < static_cast<int>(c.items.size());
  c.selection = held ? index : -1;
  if (c.spec.kind == rt::ControlKind::ComboBox) c.text = held ? c.items[static_cast<std::size_t>(index)] : "";
}

// Kinds listed here exist only as data: build makes no desktop window for them, and any kind not
// listed gets one.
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

// Several kinds share a class, so the class alone cannot tell a check box from a group box; code
// that needs the difference reads spec.kind. A kind without a case of its own falls back to the
// generic class at the end.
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
    // A combo box whose form selects no item it holds (-1 among them) starts with no
    // selection and the form's text.
    if (spec.kind == rt::ControlKind::ComboBox && spec.value >= 0 &&
        spec.value < static_cast<int>(c.items.size())) {
      select_in_list(c, spec.value);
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
  // A window that the desktop destroyed without the runtime seeing WM_DESTROY may still
  // be on record; its timers must not tick for the new one.
  if (auto stale = m_windows.find(key); stale != m_windows.end()) stop_timers(*stale->second);
  Window& placed = *(m_windows[key] = std::move(w));
  for (auto& [name, c] : placed.controls) {
    if (c.spec.kind == rt::ControlKind::Timer && c.spec.value > 0) {
      set_timer(key, c, static_cast<std::uint32_t>(c.spec.value));
    }
  }
}

// Commands.

bool GuiHeadless::text_fits_code_page(std::string_view form, std::string_view name) const {
  const Control* c = control(form, name);
  return c == nullptr || c->text_fits;
}

void GuiHeadless::append_text(std::string_view form, std::string_view name, std::string_view t) {
  Control* c = control(form, name);
  if (c == nullptr) return;
  if (c->spec.kind != rt::ControlKind::EditBox || (c->spec.flags & rt::kNoTextLimit) != 0) {
    c->text.append(t);
    return;
  }
  // An edit box takes in an append only what fits under its default limit of characters,
  // as Windows' edit control does; a text written whole is never cut.
  const std::size_t room = kEditTextLimit - std::min(kEditTextLimit, character_count(c->text));
  c->text.append(t.substr(0, prefix_of_characters(t, room)));
}

// An unknown name leaves the earlier focus as it was. No event is raised, and hidden or disabled
// controls are accepted too.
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
  // The message is only recorded, not carried out: the control's state does not change. Messages
  // to a missing control are not recorded.
  m_control_messages.push_back(ControlMessage{std::string(form), c->name, message, wparam, lparam});
  // EM_LINESCROLL answers TRUE for a multi-line edit box, as Windows does.
  if (message == rt::kEmLineScroll && c->spec.kind == rt::ControlKind::EditBox &&
      (c->spec.flags & rt::kMultiLine) != 0) {
    return 1;
  }
  return 0;
}

// Answers the 0-based index of the new item, or -1 when the control is missing. Items go at the
// end, so the selection stays valid.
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
  // The selection follows its item: with item 2 selected, deleting item 0 makes it 1, and deleting
  // item 2 itself makes it -1. A selection of -1 passes both tests unchanged.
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
    // Emptying a combo box's list empties its box too.
    if (c->spec.kind == rt::ControlKind::ComboBox) c->text.clear();
  }
}

int GuiHeadless::list_count(std::string_view form, std::string_view name) const {
  const Control* c = control(form, name);
  return c == nullptr ? 0 : static_cast<int>(c->items.size());
}

// An empty answer can mean a missing control, an index out of range or an item that is itself
// empty; list_count tells these apart.
std::string GuiHeadless::list_item(std::string_view form, std::string_view name, int index) const {
  const Control* c = control(form, name);
  if (c == nullptr || index < 0 || index >= static_cast<int>(c->items.size())) return {};
  return c->items[static_cast<std::size_t>(index)];
}

// Parent 0 stands for the top level, and 0 is also the answer on failure, so check a result before
// using it as a parent. The placement is stored with the item but does not affect its position in
// the list.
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

// Returns a copy, so items added later do not show in it.
std::vector<GuiHeadless::TreeItem> GuiHeadless::tree_items(std::string_view form, std::string_view name) const {
  const Control* c = control(form, name);
  return c == nullptr ? std::vector<TreeItem>{} : c->tree;
}

std::map<int, std::pair<std::string, double>> GuiHeadless::chart_bars(std::string_view form,
                                                                     std::string_view name) const {
  const Control* c = control(form, name);
  return c == nullptr ? std::map<int, std::pair<std::string, double>>{} : c->bars;
}

// An empty name asks for the form's own window; a missing window or control gives 0.
rt::WindowHandle GuiHeadless::window_handle(std::string_view form, std::string_view name) const {
  if (name.empty()) {
    const Window* w = window(form);
    return w == nullptr ? 0 : w->handle;
  }
  const Control* c = control(form, name);
  return c == nullptr ? 0 : c->handle;
}

}  // namespace hl
