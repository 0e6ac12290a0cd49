// Start routine and MainWindow's life cycle: single instance, start-up sequence, first-run
// test, statistics panel, close-to-tray and the session-end watcher.
#pragma once

#include <cstdint>

#include "runtime/services.h"
#include "runtime/window.h"

namespace tav {

class App;

struct ShellState {
  // The procedure MainWindow had before route_main_window_message was installed.
  rt::ProcedureRef main_previous_window_procedure = 0;
  // Set while Windows is ending the session: from then on a close request closes.
  int session_ending = 0;
};

inline constexpr char kMainTitle[] = "Tavrinnet 5.8";
inline constexpr char kTrayTip[] = "Tavrin正在保护你的上网安全";
inline constexpr char kPasswordKey[] = "SOFTWARE\\tavrin ware\\Authorize\\peizi";
inline constexpr char kPasswordValue[] = "use";
inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunValue[] = "Tavrinnet安全软件";
// Shown when the settings store cannot be read: the operation password is unknown, so
// the guard neither takes itself for unconfigured nor lets any password unlock.
inline constexpr char kSettingsStoreDamaged[] =
    "设置存储已损坏，无法读取操作密码。Tavrin继续监控，管理功能保持锁定；请修复或删除设置存储后重新启动。";

// The program's entry point: builds the application on the services, loads MainWindow
// (whose "created" event runs the start-up sequence) and runs the message loop; answers
// the exit code.
int start_main_program(rt::Services& services);

void run_startup_sequence(App& app);
void check_first_run(App& app);
void start_spare_timer(App& app);
void fill_statistics_panel(App& app);
bool hide_instead_of_closing(App& app);
std::intptr_t route_main_window_message(App& app, rt::WindowHandle window, std::uint32_t message,
                                        std::uintptr_t wparam, std::intptr_t lparam);
std::intptr_t watch_session_end(App& app, rt::WindowHandle window, std::uint32_t message,
                                std::uintptr_t wparam, std::intptr_t lparam);
// Start-up step 8: the current user's Run entry, with the program path in double quotes.
void register_autostart(App& app, std::string_view name, std::string_view program_path);

}  // namespace tav
