// The online update: the update package fetched at start-up, unpacked, and the versions.
#pragma once

#include <string_view>

namespace tav {

class App;

void refresh_update_package(App& app);
void unpack_update_package_at_startup(App& app, std::string_view package_path);

}  // namespace tav
