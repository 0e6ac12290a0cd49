// The watchdog program: a hidden window whose timer starts the guard from the watchdog's
// own folder whenever no process of the guard's name runs. It reads and writes nothing
// else and has no visible interface.
#pragma once

#include <string>

#include "runtime/gui.h"
#include "runtime/services.h"

namespace tav {

// The watchdog's application object: the services it runs on and its named handlers.
// It shares nothing with the guard's application object but the process test.
class WatchdogApp {
 public:
  // Registers the handlers that WatchdogWindow's table binds; nothing is loaded yet.
  explicit WatchdogApp(rt::Services& services);
  WatchdogApp(const WatchdogApp&) = delete;
  WatchdogApp& operator=(const WatchdogApp&) = delete;

  rt::Services& sv;
  rt::Gui& gui;
  rt::HandlerRegistry handlers;

  // The watchdog's own folder, without a trailing separator.
  const std::string& run_dir() const { return sv.settings.program_folder; }
};

inline constexpr int kRestartPeriodMs = 5000;

// The program's entry point: loads WatchdogWindow as the start-up window and runs the
// message loop until the process is ended from outside; answers the exit code (0).
int start_watchdog_program(rt::Services& services);

// Handler of WatchdogWindow's "created" event: the restart timer's period.
void start_restart_timer(WatchdogApp& app);
// Handler of the restart timer's tick: starts the guard when it is missing.
void keep_main_program_running(WatchdogApp& app);

}  // namespace tav
