// Management state, the operation-password prompt and the guarded exit.
#pragma once

#include <string>

namespace tav {

class App;

inline constexpr char kLocked[] = "0";
inline constexpr char kUnlocked[] = "1";
inline constexpr char kOperationUnlock[] = "日志操作";
inline constexpr char kOperationExit[] = "关闭系统";

struct ManagementState {
  std::string management_state;   // "0" locked, "1" unlocked, "" before start-up
  std::string pending_operation;  // "关闭系统" for the exit request, else an unlock
  std::string stored_operation_password;
};

// Opens PasswordPromptWindow modally for an unlock ("日志操作").
void ask_password_for_unlock(App& app);

}  // namespace tav
