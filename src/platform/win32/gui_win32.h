// The GUI runtime on real windows and controls, built from the same form tables as the
// headless GUI. Events reach the named handlers on the one GUI thread; modal windows run
// a nested message loop with their owner disabled; timers are SetTimer timers.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/win32/form_window_win32.h"
#include "runtime/gui.h"

namespace w32 {

class GuiWin32 : public rt::Gui {
 public:
  GuiWin32();
  ~GuiWin32() override;
  GuiWin32(const GuiWin32&) = delete;
  GuiWin32& operator=(const GuiWin32&) = delete;

  void set_handlers(const rt::HandlerRegistry& handlers) override { m_handlers = &handlers; }
  bool load_window(const rt::FormSpec& form, bool modal) override;
  bool is_loaded(std::string_view form) const override;
  void destroy_window(std::string_view form) override;
  void close_window(std::string_view form) override;
  void end_program(int exit_code) override;
  bool ending() const override { return m_ending; }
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
  int screen_width() const override;

  // Tests answer message boxes and pop-up menus here instead of a user: while a hook is
  // set, no box or menu is shown and the hook's answer is taken.
  void on_message_box_for_testing(std::function<int(std::string_view text)> hook) {
    m_message_box_hook = std::move(hook);
  }
  void on_popup_menu_for_testing(std::function<std::optional<std::uint32_t>(std::string_view)> hook) {
    m_popup_hook = std::move(hook);
  }

  // The window procedure of every form window, and the subclass of every control.
  static LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK control_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR id, DWORD_PTR ref);

 private:
  FormWindow* window(std::string_view form);
  const FormWindow* window(std::string_view form) const;
  FormWindow* window_of(HWND hwnd);
  FormControl* control(std::string_view form, std::string_view name);
  const FormControl* control(std::string_view form, std::string_view name) const;

  // Building (gui_build_win32.cpp).
  bool build_window(FormWindow& w, HWND owner);
  void build_control(FormWindow& w, FormControl& c);
  void place_control(FormWindow& w, FormControl& c);
  void refresh_visibility(FormWindow& w);
  bool effectively_shown(const FormWindow& w, const FormControl& c) const;

  // Visibility, placement and rectangle (gui_placement_win32.cpp).
  void show_window(FormWindow& w);
  int current_placement(const FormWindow& w) const;
  void set_visible(FormWindow& w, bool visible);
  void set_placement(FormWindow& w, int placement);
  RECT window_rectangle(const FormWindow& w) const;
  void set_window_rectangle(FormWindow& w, rt::Prop p, int value);

  // Events (gui_events_win32.cpp).
  bool raise(const rt::FormSpec& form, std::string_view control, rt::Event event, std::int32_t arg = 0);
  bool call_handler(std::string_view handler, const rt::EventArgs& args);
  LRESULT handle(FormWindow& w, UINT message, WPARAM wparam, LPARAM lparam);
  void on_command(FormWindow& w, WPARAM wparam, LPARAM lparam);
  LRESULT on_notify(FormWindow& w, const NMHDR& header);
  void on_scroll(FormWindow& w, HWND from);
  void on_timer(FormWindow& w, UINT_PTR id);
  void on_close(FormWindow& w);
  void on_destroy(FormWindow& w);
  LRESULT on_colour(FormWindow& w, HDC dc, HWND from, UINT message);
  void run_modal(const std::string& form);
  HWND window_handle_of_startup() const;
  // A control's own messages; true when handled, with the answer in result.
  bool handle_control(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
  FormControl* control_of(FormWindow& w, HWND hwnd);

  // The runtime's own painting (gui_paint_win32.cpp).
  const FormControl* container_of(const FormWindow& w, const FormControl& c) const;
  void paint_beneath(const FormWindow& w, const FormControl& c, HDC dc) const;
  void paint_transparent_label(const FormWindow& w, const FormControl& c);
  bool erase_for_control(FormWindow& w, HDC dc);

  // Properties (gui_properties_win32.cpp).
  rt::Variant get_window(const FormWindow& w, rt::Prop p) const;
  void set_window(FormWindow& w, rt::Prop p, const rt::Variant& v);
  rt::Variant get_control(const FormWindow& w, const FormControl& c, rt::Prop p) const;
  void set_control(FormWindow& w, FormControl& c, rt::Prop p, const rt::Variant& v);
  void set_timer(FormWindow& w, FormControl& c, std::uint32_t period);
  void set_picture(FormControl& c, const rt::Bytes& bytes);
  int selection(const FormControl& c) const;
  void set_selection(FormWindow& w, FormControl& c, int index);

  // Menus (gui_menus_win32.cpp).
  void build_menu_bar(FormWindow& w);
  void on_menu_command(FormWindow& w, UINT id);

  const rt::HandlerRegistry* m_handlers = nullptr;
  std::map<std::string, std::unique_ptr<FormWindow>, std::less<>> m_windows;
  std::map<HWND, std::string> m_keys;  // window -> form key
  std::string m_startup_window;
  HWND m_hidden_owner = nullptr;       // owner of the windows kept out of the taskbar
  HWND m_menu_owner = nullptr;         // owner of the pop-up menus of hidden windows
  bool m_ending = false;
  int m_exit_code = 0;
  int m_programmatic = 0;              // > 0 while the runtime itself changes a control
  std::function<int(std::string_view)> m_message_box_hook;
  std::function<std::optional<std::uint32_t>(std::string_view)> m_popup_hook;
};

}  // namespace w32
