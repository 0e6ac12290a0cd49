#include "shell/app.h"
#include "shell/modules.h"
#include "tools/config_window.h"
#include "tools/log_viewer.h"
#include "tools/url_blacklist.h"

namespace tav {

void register_tool_handlers(App& app) {
  add_handler(app, "init_config_window", [&app] { init_config_window(app); });
  add_handler(app, "save_adult_content_flag", [&app] { save_adult_content_flag(app); });
  add_handler(app, "save_custom_content_flag", [&app] { save_custom_content_flag(app); });
  add_handler(app, "change_filter_strength", [&app] { change_filter_strength(app); });
  add_handler(app, "save_configuration", [&app] { save_configuration(app); });
  add_handler(app, "close_config_window", [&app] { close_config_window(app); });

  add_handler(app, "load_blacklist_window", [&app] { load_blacklist_window(app); });
  add_handler(app, "select_blacklist_entry", [&app] { select_blacklist_entry(app); });
  add_handler(app, "add_blacklist_entry", [&app] { add_blacklist_entry(app); });
  add_handler(app, "delete_blacklist_entry", [&app] { delete_blacklist_entry(app); });

  add_handler(app, "init_log_viewer", [&app] { init_log_viewer(app); });
  add_handler(app, "show_selected_log", [&app] { show_selected_log(app); });
  add_handler(app, "delete_selected_log", [&app] { delete_selected_log(app); });
  add_handler(app, "clear_all_logs", [&app] { clear_all_logs(app); });
  add_handler(app, "close_log_viewer", [&app] { close_log_viewer(app); });
}

}  // namespace tav
