#include "watchdog/watchdog.h"

#include "forms/forms.h"
#include "watchdog/process_check.h"

namespace tav {

namespace {

template <typename F>
void add_watchdog_handler(WatchdogApp& app, std::string_view name, F f) {
  app.handlers.add(name, [f](const rt::EventArgs&) {
    f();
    return false;
  });
}

}  // namespace

WatchdogApp::WatchdogApp(rt::Services& services) : sv(services), gui(services.gui) {
  add_watchdog_handler(*this, "start_restart_timer", [this] { start_restart_timer(*this); });
  add_watchdog_handler(*this, "keep_main_program_running",
                       [this] { keep_main_program_running(*this); });
  gui.set_handlers(handlers);
}

int start_watchdog_program(rt::Services& services) {
  // The watchdog holds no resources of its own, so its end routine has nothing to do:
  // everything it owns goes away with the application object.
  WatchdogApp app(services);
  app.gui.load_window(forms::watchdog_window(), false);
  app.gui.run_message_loop();
  return 0;
}

void start_restart_timer(WatchdogApp& app) {
  app.gui.set(forms::kWatchdogWindow, forms::wd::kRestartTimer, rt::Prop::TimerPeriod,
              std::int32_t{kRestartPeriodMs});
}

void keep_main_program_running(WatchdogApp& app) {
  const std::string path = app.run_dir() + "\\" + kGuardProgramName;
  start_if_not_running(app.sv.processes, kGuardProgramName, path);
}

}  // namespace tav
