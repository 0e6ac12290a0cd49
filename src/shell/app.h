// The application object of the guard: the services it runs on, its named handlers and
// the program's global state, grouped by the module that owns each part.
#pragma once

#include <string>

#include "convert/library_objects.h"
#include "monitor/monitor_state.h"
#include "runtime/gui.h"
#include "runtime/services.h"
#include "shell/management.h"
#include "shell/startup.h"
#include "shell/system_info.h"
#include "shell/tray_icon.h"
#include "tools/report_site.h"
#include "update/online_update.h"

namespace tav {

class App {
 public:
  // Creates the global state and registers every module's handlers; nothing is shown
  // until start_main_program loads MainWindow.
  explicit App(rt::Services& services);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  rt::Services& sv;
  rt::Gui& gui;
  rt::HandlerRegistry handlers;

  // The program folder, without a trailing separator.
  const std::string& run_dir() const { return sv.settings.program_folder; }

  ShellState shell;
  TrayState tray;
  ManagementState management;
  MonitorState monitor;
  ReportSiteState report_site;
  SystemInfoState system_info;
  UpdateState update{sv};
  // The library objects come last: the program's own globals, the downloader and the
  // tray record are made first, as the start routine orders them.
  LibraryObjects library{sv.system_text, [this] { gui.process_events(); }};
};

// Adds a handler that takes no arguments and answers nothing.
template <typename F>
void add_handler(App& app, std::string_view name, F f) {
  app.handlers.add(name, [f](const rt::EventArgs&) {
    f();
    return false;
  });
}

}  // namespace tav
