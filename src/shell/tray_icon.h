// The notification-area icon and MainWindow's tray subclass.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/window.h"

namespace tav {

class App;

struct TrayState {};

// The tray module's initialiser, run before MainWindow is loaded.
void register_taskbar_created_message(App& app);
// Puts the icon in the notification area (or, when it is there, changes image and tip).
void install_tray_icon(App& app, std::optional<std::string_view> icon_bytes,
                       std::optional<std::string_view> tip, bool with_callback);
// Takes the subclass out and deletes the icon; answers the shell's result.
bool remove_tray_icon(App& app);

// The program's icon: .ico data with two 32-bit images, 48 x 48 and 32 x 32.
const std::string& program_icon();

}  // namespace tav
