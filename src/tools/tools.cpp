#include "shell/app.h"
#include "shell/modules.h"
#include "tools/config_window.h"
#include "tools/log_viewer.h"
#include "tools/url_blacklist.h"
#include "tools/p2p_block.h"
#include "tools/recovery_windows.h"
#include "tools/report_site.h"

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

  add_handler(app, "open_p2p_block_window", [&app] { open_p2p_block_window(app); });
  add_handler(app, "load_p2p_block_state", [&app] { load_p2p_block_state(app); });
  add_handler(app, "apply_p2p_blocking", [&app] { apply_p2p_blocking(app); });
  add_handler(app, "check_all_p2p_programs", [&app] { check_all_p2p_programs(app); });
  add_handler(app, "uncheck_all_p2p_programs", [&app] { uncheck_all_p2p_programs(app); });

  add_handler(app, "init_report_window", [&app] { init_report_window(app); });
  add_handler(app, "submit_site_report", [&app] { submit_site_report(app); });
  add_handler(app, "close_report_window", [&app] { close_report_window(app); });

  add_handler(app, "init_password_recovery_window", [&app] { init_password_recovery_window(app); });
  add_handler(app, "import_recovery_key_file", [&app] { import_recovery_key_file(app); });
  add_handler(app, "start_game_monitoring", [&app] { start_game_monitoring(app); });
}

}  // namespace tav
