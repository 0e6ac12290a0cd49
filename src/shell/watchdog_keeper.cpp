#include "shell/watchdog_keeper.h"

#include <string>

#include "shell/app.h"
#include "shell/modules.h"
#include "watchdog/process_check.h"

namespace tav {

void keep_watchdog_running(App& app) {
  const std::string path = app.run_dir() + "\\" + kWatchdogProgramName;
  start_if_not_running(app.sv.processes, kWatchdogProgramName, path);
}

void register_watchdog_keeper_handlers(App& app) {
  add_handler(app, "keep_watchdog_running", [&app] { keep_watchdog_running(app); });
}

}  // namespace tav
