#include "shell/app.h"
#include "shell/modules.h"

namespace tav {

void register_watchdog_keeper_handlers(App&) {}

}  // namespace tav
