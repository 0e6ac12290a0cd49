#include "shell/app.h"
#include "shell/modules.h"

namespace tav {

void register_tool_handlers(App&) {}

}  // namespace tav
