// Management state, the operation-password prompt and the guarded exit. The parent's
// management windows open only while the state is unlocked; a correct password at the
// prompt unlocks for 500,000 ms, or, for the exit request, ends the program after
// saving the block log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

class App;

inline constexpr char kLocked[] = "0";
inline constexpr char kUnlocked[] = "1";
inline constexpr char kOperationUnlock[] = "日志操作";
inline constexpr char kOperationExit[] = "关闭系统";
inline constexpr std::int32_t kManagementTimeoutMs = 500000;

// PasswordPromptWindow's controls.
namespace prompt {
inline constexpr char kPasswordBox[] = "编辑框1";
inline constexpr char kOkButton[] = "按钮1";
inline constexpr char kCancelButton[] = "按钮2";
}  // namespace prompt

struct ManagementState {
  std::string management_state;   // "0" locked, "1" unlocked, "" before start-up
  std::string pending_operation;  // "关闭系统" for the exit request, else an unlock
  std::string stored_operation_password;
  // False when the settings store could not be read as the prompt was created: the
  // password is then unknown and no typed text is accepted.
  bool stored_password_known = true;
};

// Opens PasswordPromptWindow modally for an unlock ("日志操作").
void ask_password_for_unlock(App& app);

// Handlers of PasswordPromptWindow.
void load_stored_password(App& app);
void confirm_password(App& app);
void cancel_password(App& app);

// Whether the typed text is the operation password stored when the prompt was created:
// with none stored, only the empty text is.
bool is_operation_password(App& app, std::string_view typed);

void end_management_state(App& app);
void toggle_management_state(App& app);
void request_exit(App& app);
// Ends the watchdogs, removes the update folder, saves the block log and ends the
// program with exit code 0.
void run_exit_sequence(App& app);

// Writes the block log's text, when there is any, to "data\<date-time>.txt" in the
// program folder, making the folder when it is missing.
enum class BlockLogSave { Empty, Saved, Failed };
BlockLogSave save_block_log(App& app);

// Shown before the guarded exit ends the program when its block log could not be saved.
inline constexpr char kBlockLogNotSaved[] =
    "拦截日志保存失败（磁盘已满或没有写入权限），本次运行的拦截记录没有保存。";

}  // namespace tav
