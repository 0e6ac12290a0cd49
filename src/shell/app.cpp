#include "shell/app.h"

#include "shell/modules.h"
#include "update/online_update.h"

namespace tav {

App::App(rt::Services& services) : sv(services), gui(services.gui) {
  register_startup_handlers(*this);
  register_tray_handlers(*this);
  register_management_handlers(*this);
  register_monitor_handlers(*this);
  register_tool_handlers(*this);
  register_watchdog_keeper_handlers(*this);
  register_status_handlers(*this);
  register_menu_handlers(*this);
  register_update_handlers(*this);
  gui.set_handlers(handlers);
}

}  // namespace tav
