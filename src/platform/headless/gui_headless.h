// The in-memory GUI: windows and controls built from the form tables, with every
// property readable, events raised by tests, modal windows and message boxes answered by
// hooks, and journals of what the program showed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/headless/desktop_headless.h"
#include "platform/headless/scheduler.h"
#include "runtime/gui.h"

namespace hl {

struct MessageBoxRecord {
  std::string text;
  std::uint32_t flags = 0;
  std::string title;
};

class GuiHeadless : public rt::Gui {
 public:
  GuiHeadless(DesktopHeadless& desktop, TimerClock& clock);
  ~GuiHeadless() override;

  // rt::Gui
  void set_handlers(const rt::HandlerRegistry& handlers) override;
  bool load_window(const rt::FormSpec& form, bool modal) override;
  bool is_loaded(std::string_view form) const override;
  void destroy_window(std::string_view form) override;
  void close_window(std::string_view form) override;
  void end_program(int exit_code) override;
  bool ending() const override { return m_ending; }
  // Also returns (0, or the exit code) when no timer runs any more: no user acts on a
  // headless desktop, so nothing could happen again.
  int run_message_loop() override;
  void process_events() override;
  rt::Variant get(std::string_view form, std::string_view control, rt::Prop p) const override;
  void set(std::string_view form, std::string_view control, rt::Prop p, const rt::Variant& v) override;
  bool text_fits_code_page(std::string_view form, std::string_view control) const override;
  void append_text(std::string_view form, std::string_view control, std::string_view t) override;
  void focus(std::string_view form, std::string_view control) override;
  std::intptr_t send_control_message(std::string_view form, std::string_view control,
                                     std::uint32_t message, std::uintptr_t wparam,
                                     std::intptr_t lparam) override;
  int list_add(std::string_view form, std::string_view control, std::string_view item) override;
  bool list_delete(std::string_view form, std::string_view control, int index) override;
  void list_clear(std::string_view form, std::string_view control) override;
  int list_count(std::string_view form, std::string_view control) const override;
  std::string list_item(std::string_view form, std::string_view control, int index) const override;
  int tree_add(std::string_view form, std::string_view control, int parent, std::string_view text,
               int placement) override;
  int tree_count(std::string_view form, std::string_view control) const override;
  rt::WindowHandle window_handle(std::string_view form, std::string_view control = {}) const override;
  int message_box(std::string_view text, std::uint32_t flags = rt::kMbOk,
                  std::string_view title = {}) override;
  void popup_menu(std::string_view form, std::string_view menu) override;
  std::optional<std::string> open_file_dialog(std::string_view filter, std::string_view title) override;
  int screen_width() const override { return m_screen_width; }
  int screen_height() const { return m_screen_height; }

  // Test controls. Each raises the event the way the user's action would, running the bound
  // handler; an action on a window that is not loaded, or on a hidden or disabled control,
  // does nothing and answers false.
  bool click(std::string_view form, std::string_view control);
  bool left_press(std::string_view form, std::string_view control);
  // Selects the list or combo item (0-based) and raises "list item selected"/"selected".
  bool select_item(std::string_view form, std::string_view control, int index);
  bool select_tab(std::string_view form, std::string_view control, int index);
  // Moves the slider as the user does: the position changes and "slider moved" is raised.
  bool move_slider(std::string_view form, std::string_view control, int position);
  // Replaces the text of an edit box as typing does (no event).
  bool type_text(std::string_view form, std::string_view control, std::string_view text);
  // Types a text that holds characters code page 936 cannot hold, as Windows then hands
  // it to the program: shown is that text in code page 936 with "?" in place of each such
  // character. text_fits_code_page answers false until the text is replaced.
  bool type_text_beyond_code_page(std::string_view form, std::string_view control,
                                  std::string_view shown);
  bool choose_menu_item(std::string_view form, std::uint32_t item_number);
  // The tray callback with the mouse message (0x201 left down, 0x203 double-click, 0x204
  // right down).
  bool tray_event(std::string_view form, std::int32_t mouse_message);
  // The close box: WM_CLOSE through the window procedure chain; the runtime's own
  // procedure asks "can_be_closed" and destroys the window when it answers true.
  void press_close_box(std::string_view form);

  // A modal window or message box blocks its caller until it is closed. The hook runs
  // while it is open, as the user would act on it; when it returns and a modal window is
  // still open, the window is closed with its close box (and destroyed when it lets).
  // Without a hook a modal window is closed that way at once and a message box answers OK.
  void on_modal(std::function<void(std::string_view form)> hook) { m_modal_hook = std::move(hook); }
  void on_message_box(std::function<int(const MessageBoxRecord&)> hook) {
    m_message_box_hook = std::move(hook);
  }
  // The item a pop-up menu answers; nothing chooses no item.
  void on_popup_menu(std::function<std::optional<std::uint32_t>(std::string_view menu)> hook) {
    m_popup_hook = std::move(hook);
  }
  // The next answers of the open-file dialog; nothing (or an empty queue) cancels.
  void queue_file_dialog_answer(std::optional<std::string> path) { m_file_answers.push_back(std::move(path)); }
  // Every open-file dialog shown: (filter, title), in order.
  struct FileDialog {
    std::string filter, title;
  };
  const std::vector<FileDialog>& file_dialogs() const { return m_file_dialogs; }

  const std::vector<MessageBoxRecord>& message_boxes() const { return m_message_boxes; }
  const std::vector<std::string>& popup_menus_shown() const { return m_popups_shown; }
  const std::vector<std::string>& windows_loaded() const { return m_loads; }  // in load order
  // Every HTML-view navigation: (form, control, address).
  struct Navigation {
    std::string form, control, address;
  };
  const std::vector<Navigation>& navigations() const { return m_navigations; }
  // Messages sent to controls: (form, control, message, wparam, lparam).
  struct ControlMessage {
    std::string form, control;
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
  };
  const std::vector<ControlMessage>& control_messages() const { return m_control_messages; }
  std::optional<int> exit_code() const { return m_exit_code; }
  bool is_modal(std::string_view form) const;
  const rt::FormSpec* form_of(std::string_view form) const;
  // Tree items of a tree view: (id, parent, text, placement), in order added.
  struct TreeItem {
    int id, parent;
    std::string text;
    int placement;
  };
  std::vector<TreeItem> tree_items(std::string_view form, std::string_view control) const;
  // The bar chart's bars: index -> (name, value).
  std::map<int, std::pair<std::string, double>> chart_bars(std::string_view form,
                                                          std::string_view control) const;
  std::string focused(std::string_view form) const;
  // What the screen would show of a control, as on Windows: its window is shown and not
  // minimised, the control and every container holding it are shown (a tab control shows
  // only its current page), and some of it lies within the window's client area, which is
  // the window less the frame, the caption and the menu bar of Windows' standard metrics.
  bool in_sight(std::string_view form, std::string_view control) const;
  // Whether the slider runs from top to bottom.
  bool slider_vertical(std::string_view form, std::string_view control) const;
  // The column headers of a list view, left to right: its form's columns, as Windows
  // builds them. Nothing for any other control.
  std::span<const rt::ListColumn> list_view_columns(std::string_view form, std::string_view control) const;
  void set_screen_width_for_testing(int width) { m_screen_width = width; }
  void set_screen_height_for_testing(int height) { m_screen_height = height; }
  // A real program's loop keeps waiting while no timer runs, instead of returning.
  void set_stay_when_idle(bool stay) { m_stay_when_idle = stay; }

 private:
  struct Control;
  struct Window;
  Window* window(std::string_view form);
  const Window* window(std::string_view form) const;
  Window* window_of_handle(rt::WindowHandle h);
  Control* control(std::string_view form, std::string_view name);
  const Control* control(std::string_view form, std::string_view name) const;
  // The control when the user can act on it: loaded, shown and enabled, and so is every
  // container holding it (a tab control shows only its current page).
  Control* usable_control(std::string_view form, std::string_view name);
  // Runs the handler bound to the event; nothing when none is bound or the program ends.
  std::optional<bool> raise(std::string_view form, std::string_view control, rt::Event event,
                            std::int32_t arg = 0);
  std::optional<bool> invoke(std::string_view form, std::string_view control, rt::Event event,
                             std::int32_t arg, std::string_view handler);
  std::intptr_t own_procedure(rt::WindowHandle h, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam);
  void build(const rt::FormSpec& form, bool modal);
  void run_modal(std::string_view form);
  // Selects the item of a list, combo box or list view; an index the list does not hold
  // (-1 among them) leaves none selected. A combo box's text becomes the item's, or empty.
  static void select_in_list(Control& c, int index);
  void set_timer(std::string_view form, Control& c, std::uint32_t period);
  void stop_timers(Window& w);
  void forget(std::string_view form, rt::WindowHandle handle);
  rt::Variant window_property(const Window& w, rt::Prop p) const;
  // The window's rectangle as the screen shows it: a maximised window covers the screen.
  struct Rect {
    int left, top, width, height;
  };
  Rect window_rect(const Window& w) const;
  void set_placement(Window& w, int placement);
  void set_window_property(Window& w, rt::Prop p, const rt::Variant& v);
  rt::Variant control_property(const Control& c, rt::Prop p) const;
  void set_control_property(std::string_view form, Control& c, rt::Prop p, const rt::Variant& v);

  DesktopHeadless& m_desktop;
  TimerClock& m_clock;
  const rt::HandlerRegistry* m_handlers = nullptr;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> m_windows;
  std::string m_startup_window;
  bool m_ending = false;
  std::optional<int> m_exit_code;
  int m_screen_width = 1280;
  int m_screen_height = 1024;
  bool m_stay_when_idle = false;
  static constexpr int kIdleWaitMs = 250;
  // Windows' standard metrics of a window with a caption and a fixed frame.
  static constexpr int kFrame = 3, kCaption = 19, kMenuBar = 19;
  std::function<void(std::string_view)> m_modal_hook;
  std::function<int(const MessageBoxRecord&)> m_message_box_hook;
  std::function<std::optional<std::uint32_t>(std::string_view)> m_popup_hook;
  std::deque<std::optional<std::string>> m_file_answers;
  std::vector<FileDialog> m_file_dialogs;
  std::vector<MessageBoxRecord> m_message_boxes;
  std::vector<std::string> m_popups_shown;
  std::vector<std::string> m_loads;
  std::vector<Navigation> m_navigations;
  std::vector<ControlMessage> m_control_messages;
  // The window procedures and timer callbacks handed out hold this weakly, so that they
  // do nothing once the GUI is gone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace hl
