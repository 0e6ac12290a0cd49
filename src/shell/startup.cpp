#include "shell/startup.h"

#include "forms/forms.h"
#include "monitor/keyword_list.h"
#include "runtime/gui.h"
#include "shell/app.h"
#include "shell/modules.h"
#include "shell/skin.h"
#include "shell/system_info.h"
#include "shell/tray_icon.h"
#include "update/online_update.h"

namespace tav {

using forms::kMainWindow;
namespace mw = forms::mw;

int start_main_program(rt::Services& services) {
  // The global objects live as long as the application object: created before
  // MainWindow is loaded, destroyed after the message loop has ended.
  App app(services);
  register_taskbar_created_message(app);
  app.gui.load_window(forms::main_window(), false);
  return app.gui.run_message_loop();
}

void run_startup_sequence(App& app) {
  rt::Gui& gui = app.gui;
  rt::Desktop& desktop = app.sv.desktop;

  // Single instance: any top-level window with exactly this title is a running guard.
  const rt::WindowHandle other = desktop.find_window(std::nullopt, std::string_view(kMainTitle));
  if (other != 0) {
    desktop.open_icon(other);
    gui.end_program(0);
    return;
  }
  gui.set_text(kMainWindow, {}, kMainTitle);

  app.management.management_state = kLocked;
  app.sv.files.delete_file(skin_library_path(app));

  const rt::WindowHandle main = gui.window_handle(kMainWindow);
  app.shell.main_previous_window_procedure = desktop.set_window_procedure(
      main, [&app](rt::WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        return route_main_window_message(app, h, m, w, l);
      });

  attach_builtin_skin(app, 1);
  enable_skin_aero(app);
  gui.set(kMainWindow, {}, rt::Prop::Translucency, std::int32_t{230});
  install_tray_icon(app, program_icon(), std::string_view(kTrayTip), true);
  register_autostart(app, kRunValue, app.run_dir() + "\\Tavrins.exe");
  refresh_update_package(app);
  check_first_run(app);
  if (gui.ending()) return;
  unpack_update_package_at_startup(app, app.run_dir() + "\\update\\temp\\up.dat.zip");
  if (gui.ending()) return;
  fill_statistics_panel(app);
  hide_instead_of_closing(app);
}

void register_autostart(App& app, std::string_view name, std::string_view program_path) {
  // Quoted, so that a program folder with spaces cannot make Windows start another
  // program from a shorter prefix of the path.
  app.sv.registry.write(kRunKey, name, "\"" + std::string(program_path) + "\"");
}

void check_first_run(App& app) {
  rt::Gui& gui = app.gui;
  // A store that cannot be read would answer an empty password: that is no first run,
  // and the guard starts monitoring as a configured one does.
  const bool readable = app.sv.registry.store_readable();
  if (!readable) gui.message_box(kSettingsStoreDamaged);
  if (readable && app.sv.registry.read(kPasswordKey, kPasswordValue).empty()) {
    gui.message_box("由于您是第一次使用，请先对Tavrin进行配置。");
    gui.load_window(forms::config_window(), false);
    return;
  }
  gui.set(kMainWindow, mw::kWatchdogKeeperTimer, rt::Prop::TimerPeriod, std::int32_t{10000});
  gui.set(kMainWindow, mw::kNetworkStatusTimer, rt::Prop::TimerPeriod, std::int32_t{30000});
  load_keyword_list(app);
  start_spare_timer(app);
  fill_system_info_tree(app);
}

void start_spare_timer(App& app) {
  app.gui.set(kMainWindow, mw::kSpareTimer, rt::Prop::TimerPeriod, std::int32_t{1000});
}

void fill_statistics_panel(App& app) {
  rt::Gui& gui = app.gui;
  gui.set(kMainWindow, mw::kStatisticsChart, rt::Prop::ChartBar, std::int32_t{1});
  gui.set(kMainWindow, mw::kStatisticsChart, rt::Prop::ChartBarName, "国外数据");
  gui.set(kMainWindow, mw::kStatisticsChart, rt::Prop::ChartBarValue, 11253.0);
  gui.set(kMainWindow, mw::kStatisticsChart, rt::Prop::ChartBar, std::int32_t{2});
  gui.set(kMainWindow, mw::kStatisticsChart, rt::Prop::ChartBarName, "其它数据");
  gui.set(kMainWindow, mw::kStatisticsChart, rt::Prop::ChartBarValue, 13630.0);
  gui.set(kMainWindow, mw::kHiddenHtmlView, rt::Prop::HtmlAddress, app.run_dir() + "\\fw.html");
}

bool hide_instead_of_closing(App& app) {
  if (app.shell.session_ending != 0) return true;
  app.gui.set(kMainWindow, {}, rt::Prop::Placement, std::int32_t{2});
  app.gui.set(kMainWindow, {}, rt::Prop::Visible, false);
  return false;
}

std::intptr_t route_main_window_message(App& app, rt::WindowHandle window, std::uint32_t message,
                                        std::uintptr_t wparam, std::intptr_t lparam) {
  return watch_session_end(app, window, message, wparam, lparam);
}

std::intptr_t watch_session_end(App& app, rt::WindowHandle window, std::uint32_t message,
                                std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == rt::kWmQueryEndSession) app.shell.session_ending = 1;
  // A cancelled session end (WM_ENDSESSION with wParam FALSE) clears the flag again, so
  // that the close box goes back to hiding the window instead of ending the guard.
  if (message == rt::kWmEndSession && wparam == 0) app.shell.session_ending = 0;
  // The session really ends: the block log is saved as the guarded exit saves it, before
  // the runtime closes the window. Windows gives no time for a message box here, so a
  // failed save goes unreported.
  if (message == rt::kWmEndSession && wparam != 0) save_block_log(app);
  return app.sv.desktop.call_window_procedure(app.shell.main_previous_window_procedure, window,
                                              message, wparam, lparam);
}

void register_startup_handlers(App& app) {
  add_handler(app, "run_startup_sequence", [&app] { run_startup_sequence(app); });
  app.handlers.add("hide_instead_of_closing",
                   [&app](const rt::EventArgs&) { return hide_instead_of_closing(app); });
}

}  // namespace tav
