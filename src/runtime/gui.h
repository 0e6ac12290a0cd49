// The GUI runtime: windows built from form tables, their controls' properties and
// commands, events handed to named handlers, timers, message boxes, menus and the
// message loop. All of it runs on the one GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/form.h"
#include "runtime/variant.h"
#include "runtime/window.h"

namespace rt {

// Properties of a window (control "") or of a control. The numbers that the system's
// own code names are kept: visibility 5, HTML-view address 11, placement 18, and the bar
// chart's bar index 32, bar name 33, bar value 34.
enum class Prop : int {
  Text = 1,          // caption of a window, label, button or link; content of an edit box
                     // or of a combo box's box, which is editable: any text reads back
  Picture = 2,       // stored image bytes
  TextColour = 3,    // 0x00BBGGRR
  BackColour = 4,
  Visible = 5,       // bool
  Enabled = 6,       // bool
  Checked = 7,       // bool (check box, radio button)
  Position = 8,      // slider position
  Selection = 9,     // list, combo box: 0-based index, -1 none; a combo box's box shows the
                     // selected item, and a text written into it leaves no item selected
  Tab = 10,          // tab control: current tab index, -1 none; a tab it lacks changes nothing
  HtmlAddress = 11,  // hypertext view: the address it shows (a write navigates)
  TimerPeriod = 12,  // ms; a new period restarts the timer, 0 stops it
  Left = 13,
  Top = 14,
  Width = 15,
  Height = 16,
  ShowInTaskbar = 26,  // bool, windows only
  Placement = 18,      // windows: 0 normal, 1 normal and centred on the screen, 2 minimised,
                       // 3 maximised; a hidden window keeps it for when it is shown
  Translucency = 19,   // windows: 0..255
  ChartBar = 32,       // bar chart: the bar index that 33 and 34 address
  ChartBarName = 33,
  ChartBarValue = 34,
};

// Message box flags and answers.
inline constexpr std::uint32_t kMbOk = 0;
inline constexpr std::uint32_t kMbIconInformation = 64;
inline constexpr int kIdOk = 1;

struct EventArgs {
  std::string_view window;   // the form key
  std::string_view control;  // "" for the window itself
  Event event;
  std::int32_t arg = 0;      // tray: the mouse message; menu: the item number; list: index
};

// A handler answers true to let a close request go through; every other event ignores
// the answer.
using Handler = std::function<bool(const EventArgs&)>;

// Named handlers that the form tables bind events to.
class HandlerRegistry {
 public:
  void add(std::string_view name, Handler h) { m_handlers[std::string(name)] = std::move(h); }
  const Handler* find(std::string_view name) const {
    auto it = m_handlers.find(std::string(name));
    return it == m_handlers.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Handler, std::less<>> m_handlers;
};

class Gui {
 public:
  virtual ~Gui() = default;

  // The handlers that the form tables' event bindings name. Set once, before any load.
  virtual void set_handlers(const HandlerRegistry& handlers) = 0;

  // Builds the window of the form and raises its "created" event during the load. Modal:
  // returns when the window is closed. Non-modal: returns at once. An open window is not
  // loaded twice: loading it again shows it, restored when it was minimised. Returns false
  // when it could not be built. The window procedure of every window closes it as its close
  // box does when the session ends (WM_ENDSESSION with wParam TRUE).
  virtual bool load_window(const FormSpec& form, bool modal) = 0;
  virtual bool is_loaded(std::string_view form) const = 0;
  // Destroys the window: its timers stop, its "destroyed" event runs, and WM_DESTROY
  // passes through its window procedure chain.
  virtual void destroy_window(std::string_view form) = 0;
  // Asks the window to close, as its close box does: "can_be_closed" decides.
  virtual void close_window(std::string_view form) = 0;

  // Ends the program with the exit code once the running handler returns; no further
  // event is raised, and the loop returns the code. Safe from any handler, including
  // "created" and a modal window's button.
  virtual void end_program(int exit_code) = 0;
  virtual bool ending() const = 0;
  // Runs until the start-up window is destroyed or the program is ended; answers the
  // exit code (0 when the start-up window went away).
  virtual int run_message_loop() = 0;
  // Handles the events that are due now and returns.
  virtual void process_events() = 0;

  virtual Variant get(std::string_view form, std::string_view control, Prop p) const = 0;
  virtual void set(std::string_view form, std::string_view control, Prop p, const Variant& v) = 0;

  // Convenience over get and set.
  std::string text(std::string_view form, std::string_view control) const {
    return get(form, control, Prop::Text).to_text();
  }
  void set_text(std::string_view form, std::string_view control, std::string_view t) {
    set(form, control, Prop::Text, Variant(t));
  }

  // Whether the control's text, as get answers it, is the text the control holds: false
  // when the user typed characters that code page 936 cannot hold, which that text shows
  // as "?", so that two different entries could read alike. A text the program set
  // always fits.
  virtual bool text_fits_code_page(std::string_view form, std::string_view control) const = 0;

  virtual void append_text(std::string_view form, std::string_view control, std::string_view t) = 0;
  virtual void focus(std::string_view form, std::string_view control) = 0;
  virtual std::intptr_t send_control_message(std::string_view form, std::string_view control,
                                             std::uint32_t message, std::uintptr_t wparam,
                                             std::intptr_t lparam) = 0;

  // List boxes and combo boxes; indices are 0-based.
  virtual int list_add(std::string_view form, std::string_view control, std::string_view item) = 0;
  virtual bool list_delete(std::string_view form, std::string_view control, int index) = 0;
  virtual void list_clear(std::string_view form, std::string_view control) = 0;
  virtual int list_count(std::string_view form, std::string_view control) const = 0;
  virtual std::string list_item(std::string_view form, std::string_view control, int index) const = 0;

  // Tree views: adds an item under parent (0: a root) at the placement number the caller
  // gives (any number is accepted), answering the new item's id.
  virtual int tree_add(std::string_view form, std::string_view control, int parent,
                       std::string_view text, int placement) = 0;
  virtual int tree_count(std::string_view form, std::string_view control) const = 0;

  // The window handle of a window (control "") or control; 0 when not loaded.
  virtual WindowHandle window_handle(std::string_view form, std::string_view control = {}) const = 0;

  // A modal message box; answers the button chosen.
  virtual int message_box(std::string_view text, std::uint32_t flags = kMbOk,
                          std::string_view title = {}) = 0;
  // Shows the pop-up menu of the window's form that has the given name; the chosen item's
  // "menu item" event runs before this returns.
  virtual void popup_menu(std::string_view form, std::string_view menu) = 0;
  // Open-file dialog. Filter in the runtime's "description|pattern|description|pattern"
  // form; answers the chosen path, or nothing when cancelled.
  virtual std::optional<std::string> open_file_dialog(std::string_view filter,
                                                      std::string_view title) = 0;
  virtual int screen_width() const = 0;
};

}  // namespace rt
