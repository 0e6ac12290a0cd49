#include "monitor/keyword_list.h"

#include "shell/app.h"
#include "shell/modules.h"

namespace tav {

void toggle_monitoring(App&) {}
void toggle_monitoring_from_link(App& app) { toggle_monitoring(app); }
void load_keyword_list(App&) {}

void register_monitor_handlers(App&) {}

}  // namespace tav
