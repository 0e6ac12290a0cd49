#include "shell/system_info.h"

namespace tav {

// The tree stays empty until the system-information queries are built.
void fill_system_info_tree(App&) {}

}  // namespace tav
