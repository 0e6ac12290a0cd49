#include "update/online_update.h"

namespace tav {

// The update flow is not built yet: start-up goes on without a package.
void refresh_update_package(App&) {}
void unpack_update_package_at_startup(App&, std::string_view) {}

}  // namespace tav
