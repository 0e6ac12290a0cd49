#include "shell/tray_icon.h"

#include "shell/app.h"
#include "shell/modules.h"

namespace tav {

void register_taskbar_created_message(App&) {}
void install_tray_icon(App&, std::optional<std::string_view>, std::optional<std::string_view>, bool) {}
bool remove_tray_icon(App&) { return false; }

const std::string& program_icon() {
  static const std::string icon;
  return icon;
}

void register_tray_handlers(App&) {}

}  // namespace tav
