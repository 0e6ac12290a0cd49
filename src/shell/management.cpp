#include "shell/management.h"

#include "forms/forms.h"
#include "runtime/gui.h"
#include "shell/app.h"
#include "shell/modules.h"
#include "shell/startup.h"
#include "shell/tray_icon.h"
#include "tools/operation_password.h"
#include "watchdog/process_check.h"

namespace tav {
namespace {

using forms::kMainWindow;
using forms::kPasswordPromptWindow;
namespace mw = forms::mw;

using FormFunction = const rt::FormSpec& (*)();

// A management window behind the password. A window that this build does not have yet
// has no form: its opener still asks for the password while locked, but opens nothing
// and logs nothing while unlocked.
struct GuardedOpener {
  const char* handler;
  const char* log_line;
  FormFunction form;
};

constexpr GuardedOpener kGuardedOpeners[] = {
    {"open_log_viewer_if_unlocked", "进入配置管理操作....\r\n", &forms::log_viewer_window},
    {"open_config_if_unlocked", "进入配置管理操作....\r\n", &forms::config_window},
    {"open_game_block_if_unlocked", "进入游戏禁止运行管理操作....\r\n", &forms::game_block_window},
    {"open_url_blacklist_if_unlocked", "进入网址黑名单管理操作....\r\n", &forms::url_blacklist_window},
};

// The tray menu's "后台设置" runs the same opener as the menu bar's "后台详细设置".
constexpr const GuardedOpener& kConfigOpener = kGuardedOpeners[1];
static_assert(std::string_view(kConfigOpener.handler) == "open_config_if_unlocked");

// Windows that open in either state, without the password; one without a form opens
// nothing.
constexpr std::pair<const char*, FormFunction> kOpenWindows[] = {
    {"open_report_site", &forms::report_site_window},
    {"open_password_recovery", &forms::password_recovery_window},
};

bool locked(const App& app) { return app.management.management_state == kLocked; }

void load_prompt(App& app) { app.gui.load_window(forms::password_prompt_window(), true); }

void open_if_unlocked(App& app, const GuardedOpener& opener) {
  app.management.pending_operation = kOperationUnlock;
  if (locked(app)) {
    // A correct password only unlocks: the parent chooses the operation again.
    load_prompt(app);
    return;
  }
  if (opener.form == nullptr) return;
  app.gui.append_text(kMainWindow, mw::kBlockLogBox, opener.log_line);
  app.gui.load_window(opener.form(), true);
}

void lock(App& app) {
  rt::Gui& gui = app.gui;
  app.management.management_state = kLocked;
  gui.set_text(kMainWindow, mw::kManagementStateLabel, "注销状态");
  gui.set_text(kMainWindow, mw::kManagementLink, "管理");
  gui.set(kMainWindow, mw::kManagementTimeoutTimer, rt::Prop::TimerPeriod, std::int32_t{0});
}

void unlock(App& app) {
  rt::Gui& gui = app.gui;
  app.management.management_state = kUnlocked;
  gui.set_text(kMainWindow, mw::kManagementStateLabel, "管理状态");
  gui.set_text(kMainWindow, mw::kManagementLink, "注销");
  gui.set(kMainWindow, mw::kManagementTimeoutTimer, rt::Prop::TimerPeriod,
          kManagementTimeoutMs);
  gui.destroy_window(kPasswordPromptWindow);
}

}  // namespace

void ask_password_for_unlock(App& app) {
  app.management.pending_operation = kOperationUnlock;
  load_prompt(app);
}

void load_stored_password(App& app) {
  app.management.stored_operation_password = app.sv.registry.read(kPasswordKey, kPasswordValue);
  app.management.stored_password_known = app.sv.registry.store_readable();
  app.gui.focus(kPasswordPromptWindow, prompt::kPasswordBox);
}

bool is_operation_password(App& app, std::string_view typed) {
  if (!app.management.stored_password_known) return false;
  const std::string& stored = app.management.stored_operation_password;
  if (stored.empty()) return typed.empty();
  return check_operation_password(app.sv.crypto, stored, typed);
}

void confirm_password(App& app) {
  const std::string typed = app.gui.text(kPasswordPromptWindow, prompt::kPasswordBox);
  if (!is_operation_password(app, typed)) {
    app.gui.message_box(app.management.stored_password_known ? "密码输入错误，请重新输入。"
                                                              : kSettingsStoreDamaged);
    return;
  }
  if (app.management.pending_operation == kOperationExit) {
    run_exit_sequence(app);
    return;
  }
  // An unlock prompt while unlocked changes nothing and stays open.
  if (!locked(app)) return;
  unlock(app);
}

void cancel_password(App& app) { app.gui.destroy_window(kPasswordPromptWindow); }

void end_management_state(App& app) { lock(app); }

void toggle_management_state(App& app) {
  app.management.pending_operation = kOperationUnlock;
  if (!locked(app)) {
    lock(app);
    return;
  }
  load_prompt(app);
}

void request_exit(App& app) {
  app.management.pending_operation = kOperationExit;
  load_prompt(app);
}

BlockLogSave save_block_log(App& app) {
  const std::string log = app.gui.text(kMainWindow, mw::kBlockLogBox);
  if (log.empty()) return BlockLogSave::Empty;
  // Nothing else makes the folder before the parent first clears the saved logs, so
  // without this every block log up to then would be lost.
  const std::string folder = app.run_dir() + "\\data";
  app.sv.files.create_folder(folder);
  const bool written = app.sv.files.write_file(
      folder + "\\" + rt::date_time_text(app.sv.clock.local_time()) + ".txt", log);
  return written ? BlockLogSave::Saved : BlockLogSave::Failed;
}

void run_exit_sequence(App& app) {
  rt::Gui& gui = app.gui;
  // Every watchdog goes, so that none can start the guard again after the exit.
  app.sv.processes.end_by_name(kWatchdogProgramName);
  app.sv.files.delete_folder(app.run_dir() + "\\update");
  const BlockLogSave saved = save_block_log(app);
  // The parent learns of a lost log while the guard can still say so.
  if (saved == BlockLogSave::Failed) gui.message_box(kBlockLogNotSaved);
  if (saved != BlockLogSave::Empty) {
    gui.destroy_window(kPasswordPromptWindow);
    remove_tray_icon(app);
  }
  // With an empty log the icon goes with MainWindow's WM_DESTROY, through the subclass.
  gui.destroy_window(kMainWindow);
  gui.end_program(0);
}

void register_management_handlers(App& app) {
  add_handler(app, "load_stored_password", [&app] { load_stored_password(app); });
  add_handler(app, "confirm_password", [&app] { confirm_password(app); });
  add_handler(app, "cancel_password", [&app] { cancel_password(app); });
  add_handler(app, "end_management_state", [&app] { end_management_state(app); });
  add_handler(app, "toggle_management_state", [&app] { toggle_management_state(app); });
  add_handler(app, "request_exit", [&app] { request_exit(app); });
  for (const GuardedOpener& opener : kGuardedOpeners) {
    add_handler(app, opener.handler, [&app, &opener] { open_if_unlocked(app, opener); });
  }
  add_handler(app, "open_config_from_tray",
              [&app] { open_if_unlocked(app, kConfigOpener); });
  for (const auto& opened : kOpenWindows) {
    add_handler(app, opened.first, [&app, form = opened.second] {
      if (form != nullptr) app.gui.load_window(form(), true);
    });
  }
}

}  // namespace tav
