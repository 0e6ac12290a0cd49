// The notification-area icon and MainWindow's tray subclass: the icon is added, changed
// and removed through the shell's notification call with a 488-byte record, its mouse
// messages arrive as message 123456 at a window procedure put in front of MainWindow's
// chain, and it is added again when Explorer recreates the taskbar.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/window.h"

namespace tav {

class App;

// The window message that the icon sends to MainWindow.
inline constexpr std::uint32_t kTrayCallbackMessage = 123456;
inline constexpr std::uint32_t kNimAdd = 0;
inline constexpr std::uint32_t kNimModify = 1;
inline constexpr std::uint32_t kNimDelete = 2;
inline constexpr std::uint32_t kNifMessageIconTip = 7;  // NIF_MESSAGE | NIF_ICON | NIF_TIP
inline constexpr std::uint32_t kNifInfo = 16;
inline constexpr std::uint32_t kNiifInfo = 1;
inline constexpr std::uint32_t kWmGetIcon = 0x007F;
inline constexpr std::int32_t kWmLButtonDown = 0x201;
inline constexpr std::int32_t kWmLButtonDblClk = 0x203;
inline constexpr std::int32_t kWmRButtonDown = 0x204;
// The resource version that CreateIconFromResource is given.
inline constexpr std::uint32_t kIconResourceVersion = 0x00030000;

// The notification-icon data, field for field as the shell of version 5.0 knows it.
struct TrayIconRecord {
  std::uint32_t cbSize = 0;
  std::uint32_t hWnd = 0;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  std::uint32_t hIcon = 0;
  std::array<char, 128> szTip{};
  std::uint32_t dwState = 0;
  std::uint32_t dwStateMask = 0;
  std::array<char, 256> szInfo{};
  std::uint32_t uTimeout = 0;
  std::array<char, 64> szInfoTitle{};
  std::uint32_t dwInfoFlags = 0;
};

// The record in the standard little-endian layout that the shell call takes.
inline constexpr std::size_t kTrayBlockSize = 488;
using TrayBlock = std::array<std::uint8_t, kTrayBlockSize>;
TrayBlock marshal_tray_record(const TrayIconRecord& record);
TrayIconRecord unmarshal_tray_record(const TrayBlock& block);

// Copies the text into a record field as lstrcpyn does: cut to the field's size less one
// byte and ended with a NUL. The rest of the field is cleared.
void set_record_text(std::span<char> field, std::string_view text);
// The text of a record field, up to its NUL.
std::string record_text(std::span<const char> field);

// Receives the mouse message of each icon event.
using TrayEventCallback = void (*)(App& app, std::int32_t mouse_message);

struct TrayState {
  TrayIconRecord tray_icon_record;
  // MainWindow's handle, taken afresh by every install.
  rt::WindowHandle tray_window_handle = 0;
  // The procedure that the subclass replaced; meaningful while subclassed.
  rt::ProcedureRef tray_previous_window_procedure = 0;
  // Whether the subclass is in MainWindow's chain. Kept apart from the procedure
  // reference, which may itself be 0 when the window had no procedure before.
  bool subclassed = false;
  TrayEventCallback tray_event_callback = nullptr;
  std::uint32_t taskbar_created_message = 0;
  // The icon handle this module made and must destroy when it is replaced or removed;
  // 0 when the record shows none of ours (for instance the window's own small icon).
  std::uint32_t owned_icon = 0;
};

// One image of .ico data, located within the file's bytes.
struct IcoImage {
  int width = 0;   // as the directory entry gives it (0 stands for 256)
  int height = 0;
  std::string_view bytes;
};
// Finds entry n of .ico data. Nothing when the data is not an icon directory, the entry
// does not exist or the image does not lie wholly within the bytes.
std::optional<IcoImage> find_ico_image(std::string_view ico, int index);

// The tray module's initialiser, run before MainWindow is loaded.
void register_taskbar_created_message(App& app);
// Puts the icon in the notification area (or, when it is there, changes image and tip).
void install_tray_icon(App& app, std::optional<std::string_view> icon_bytes,
                       std::optional<std::string_view> tip, bool with_callback);
// A new image from .ico bytes; false, changing nothing, when no icon can be made.
bool update_tray_icon(App& app, std::string_view icon_bytes);
// An icon handle from entry n of .ico bytes; 0 for malformed or truncated data.
std::uint32_t create_icon_from_ico(App& app, std::string_view icon_bytes, int index,
                                   int& width, int& height);
bool update_tray_tip(App& app, std::string_view tip);
bool show_tray_balloon(App& app, std::string_view title, std::string_view text,
                       std::uint32_t kind);
// Takes the subclass out and deletes the icon; answers the shell's result.
bool remove_tray_icon(App& app);

std::intptr_t route_tray_window_message(App& app, rt::WindowHandle window,
                                        std::uint32_t message, std::uintptr_t wparam,
                                        std::intptr_t lparam);
std::intptr_t handle_tray_window_message(App& app, rt::WindowHandle window,
                                         std::uint32_t message, std::uintptr_t wparam,
                                         std::intptr_t lparam);
void route_tray_event(App& app, std::int32_t mouse_message);
void handle_tray_event(App& app, std::int32_t mouse_message);
void toggle_main_window(App& app);

// The program's icon: .ico data with two 32-bit images, 48 x 48 and 32 x 32.
const std::string& program_icon();
// The same drawing as .ico data of the 32 x 32 image alone, for the picture boxes of the
// forms that are too small for the large image.
const std::string& small_program_icon();

}  // namespace tav
