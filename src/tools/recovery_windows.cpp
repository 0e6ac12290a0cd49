#include "tools/recovery_windows.h"

#include <string>

#include "forms/forms.h"
#include "runtime/gui.h"
#include "shell/app.h"
#include "shell/tray_icon.h"

namespace tav {

void init_password_recovery_window(App& app) {
  app.gui.set(forms::kPasswordRecoveryWindow, kRecoveryPicture, rt::Prop::Picture,
              rt::Variant(program_icon()));
}

void import_recovery_key_file(App& app) {
  const auto path = app.gui.open_file_dialog(kKeyFileFilter, {});
  if (!path) return;
  // The size is asked first, so that no large file is read into memory; the bytes read
  // are measured too, for a file that grew in the meantime.
  if (app.sv.files.file_length(*path) > kMaxKeyFileBytes) {
    app.gui.message_box(kKeyFileTooLarge);
    return;
  }
  // A file that cannot be read shows as empty. Its bytes are taken as a text, which ends
  // at the first zero byte.
  std::string text = app.sv.files.read_all(*path);
  if (static_cast<std::int64_t>(text.size()) > kMaxKeyFileBytes) {
    app.gui.message_box(kKeyFileTooLarge);
    return;
  }
  if (const auto end = text.find('\0'); end != std::string::npos) text.resize(end);
  app.gui.set_text(forms::kPasswordRecoveryWindow, kKeyFileTextBox, text);
  // The content is never examined: no key file resets the password.
  app.gui.message_box("密钥文件效验失败，可能已经过期或者不正确！");
}

void start_game_monitoring(App&) {}

}  // namespace tav
