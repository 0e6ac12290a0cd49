// Each module of the guard registers the handlers that the form tables bind by name.
#pragma once

namespace tav {

class App;

void register_startup_handlers(App& app);
void register_tray_handlers(App& app);
void register_management_handlers(App& app);
void register_monitor_handlers(App& app);
void register_tool_handlers(App& app);
void register_watchdog_keeper_handlers(App& app);
void register_status_handlers(App& app);
void register_menu_handlers(App& app);

}  // namespace tav
