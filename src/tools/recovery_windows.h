// PasswordRecoveryWindow and GameBlockWindow, whose work goes no further than their forms.
// The recovery window shows an imported key file and always refuses it: nothing can reset
// the operation password from here. The game list is not open yet.
#pragma once

#include <cstdint>

namespace tav {

class App;

inline constexpr char kKeyFileFilter[] = "密钥文件(*.qvz)|*.qvz|所有文件(*.*)|*.*";
inline constexpr char kKeyFileTextBox[] = "编辑框1";
// A key file is a few lines of text; a larger file is no key file and is not shown.
inline constexpr std::int64_t kMaxKeyFileBytes = 1024 * 1024;
inline constexpr char kKeyFileTooLarge[] = "密钥文件过大（超过1MB），不是有效的密钥文件。";

inline constexpr char kRecoveryPicture[] = "图片框1";

// The recovery window's "created" event: puts the picture that its form stores, the
// program's icon, into its picture box.
void init_password_recovery_window(App& app);
void import_recovery_key_file(App& app);
void start_game_monitoring(App& app);

}  // namespace tav
