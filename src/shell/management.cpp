#include "shell/management.h"

#include "shell/app.h"
#include "shell/modules.h"

namespace tav {

void ask_password_for_unlock(App& app) { app.management.pending_operation = kOperationUnlock; }

void register_management_handlers(App&) {}

}  // namespace tav
