#include "shell/app.h"
#include "shell/modules.h"
#include "tools/config_window.h"

namespace tav {

void register_tool_handlers(App& app) {
  add_handler(app, "init_config_window", [&app] { init_config_window(app); });
  add_handler(app, "save_adult_content_flag", [&app] { save_adult_content_flag(app); });
  add_handler(app, "save_custom_content_flag", [&app] { save_custom_content_flag(app); });
  add_handler(app, "change_filter_strength", [&app] { change_filter_strength(app); });
  add_handler(app, "save_configuration", [&app] { save_configuration(app); });
  add_handler(app, "close_config_window", [&app] { close_config_window(app); });
}

}  // namespace tav
