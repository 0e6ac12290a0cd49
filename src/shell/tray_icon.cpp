#include "shell/tray_icon.h"

#include <algorithm>
#include <cstring>

#include "forms/forms.h"
#include "runtime/gui.h"
#include "shell/app.h"
#include "shell/modules.h"

namespace tav {
namespace {

using forms::kMainWindow;
namespace mw = forms::mw;

// Byte offsets of the fields in the shell's 488-byte layout.
constexpr std::size_t kOffCbSize = 0, kOffHwnd = 4, kOffUid = 8, kOffFlags = 12,
                      kOffCallback = 16, kOffIcon = 20, kOffTip = 24, kOffState = 152,
                      kOffStateMask = 156, kOffInfo = 160, kOffTimeout = 416,
                      kOffInfoTitle = 420, kOffInfoFlags = 484;
static_assert(kOffInfoFlags + 4 == kTrayBlockSize);
static_assert(kOffTip + sizeof(TrayIconRecord{}.szTip) == kOffState);
static_assert(kOffInfo + sizeof(TrayIconRecord{}.szInfo) == kOffTimeout);
static_assert(kOffInfoTitle + sizeof(TrayIconRecord{}.szInfoTitle) == kOffInfoFlags);

void put_u32(TrayBlock& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get_u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint16_t get_u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

template <std::size_t N>
void put_field(TrayBlock& b, std::size_t at, const std::array<char, N>& field) {
  std::memcpy(b.data() + at, field.data(), N);
}

template <std::size_t N>
void get_field(const TrayBlock& b, std::size_t at, std::array<char, N>& field) {
  std::memcpy(field.data(), b.data() + at, N);
  field[N - 1] = '\0';  // each text field is taken back only up to its own size
}

// Hands the record to the shell in a fresh block, as every notification call does.
bool notify_shell(App& app, std::uint32_t message) {
  return app.sv.tray.notify(message, marshal_tray_record(app.tray.tray_icon_record));
}

// Puts a new image into the record and answers the icon of ours that it replaces. The
// caller destroys that one after the shell has the new record, so that the area never
// shows a destroyed handle.
std::uint32_t take_icon(App& app, std::uint32_t icon, bool owned) {
  TrayState& t = app.tray;
  const std::uint32_t old = t.owned_icon;
  t.tray_icon_record.hIcon = icon;
  t.owned_icon = owned ? icon : 0;
  return old != icon ? old : 0;
}

void destroy_replaced_icon(App& app, std::uint32_t old) {
  if (old != 0) app.sv.tray.destroy_icon(old);
}

}  // namespace

TrayBlock marshal_tray_record(const TrayIconRecord& r) {
  TrayBlock b{};
  put_u32(b, kOffCbSize, r.cbSize);
  put_u32(b, kOffHwnd, r.hWnd);
  put_u32(b, kOffUid, r.uID);
  put_u32(b, kOffFlags, r.uFlags);
  put_u32(b, kOffCallback, r.uCallbackMessage);
  put_u32(b, kOffIcon, r.hIcon);
  put_field(b, kOffTip, r.szTip);
  put_u32(b, kOffState, r.dwState);
  put_u32(b, kOffStateMask, r.dwStateMask);
  put_field(b, kOffInfo, r.szInfo);
  put_u32(b, kOffTimeout, r.uTimeout);
  put_field(b, kOffInfoTitle, r.szInfoTitle);
  put_u32(b, kOffInfoFlags, r.dwInfoFlags);
  return b;
}

TrayIconRecord unmarshal_tray_record(const TrayBlock& b) {
  TrayIconRecord r;
  const std::uint8_t* p = b.data();
  r.cbSize = get_u32(p + kOffCbSize);
  r.hWnd = get_u32(p + kOffHwnd);
  r.uID = get_u32(p + kOffUid);
  r.uFlags = get_u32(p + kOffFlags);
  r.uCallbackMessage = get_u32(p + kOffCallback);
  r.hIcon = get_u32(p + kOffIcon);
  get_field(b, kOffTip, r.szTip);
  r.dwState = get_u32(p + kOffState);
  r.dwStateMask = get_u32(p + kOffStateMask);
  get_field(b, kOffInfo, r.szInfo);
  r.uTimeout = get_u32(p + kOffTimeout);
  get_field(b, kOffInfoTitle, r.szInfoTitle);
  r.dwInfoFlags = get_u32(p + kOffInfoFlags);
  return r;
}

void set_record_text(std::span<char> field, std::string_view text) {
  if (field.empty()) return;
  const std::size_t n = std::min(text.size(), field.size() - 1);
  std::fill(field.begin(), field.end(), '\0');
  std::copy_n(text.begin(), n, field.begin());
}

std::string record_text(std::span<const char> field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  return std::string(field.begin(), end);
}

std::optional<IcoImage> find_ico_image(std::string_view ico, int index) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(ico.data());
  const std::uint64_t size = ico.size();
  // An icon directory: reserved 0, type 1, then the entry count.
  if (index < 0 || size < 6 || get_u16(p) != 0 || get_u16(p + 2) != 1) return std::nullopt;
  if (static_cast<std::uint64_t>(index) >= get_u16(p + 4)) return std::nullopt;
  const std::uint64_t entry = 6 + 16 * static_cast<std::uint64_t>(index);
  if (entry + 16 > size) return std::nullopt;
  const std::uint64_t length = get_u32(p + entry + 8);
  const std::uint64_t offset = get_u32(p + entry + 12);
  // Both are 32-bit, so their sum in 64 bits cannot wrap around.
  if (length == 0 || offset + length > size) return std::nullopt;
  return IcoImage{p[entry], p[entry + 1], ico.substr(offset, length)};
}

void register_taskbar_created_message(App& app) {
  app.tray.taskbar_created_message = app.sv.desktop.register_window_message("TaskbarCreated");
}

void install_tray_icon(App& app, std::optional<std::string_view> icon_bytes,
                       std::optional<std::string_view> tip, bool with_callback) {
  TrayState& t = app.tray;
  t.tray_window_handle = app.gui.window_handle(kMainWindow);
  if (t.subclassed) {
    // Installed already: only the image and the tip change.
    if (icon_bytes) update_tray_icon(app, *icon_bytes);
    if (tip) update_tray_tip(app, *tip);
    return;
  }
  // The subclass goes in before the icon is added, so that the first callback message
  // already finds it.
  t.tray_previous_window_procedure = app.sv.desktop.set_window_procedure(
      t.tray_window_handle,
      [&app](rt::WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        return route_tray_window_message(app, h, m, w, l);
      });
  t.subclassed = true;
  if (with_callback) t.tray_event_callback = &route_tray_event;

  std::uint32_t replaced = 0;
  if (icon_bytes) {
    int width = 0, height = 0;
    replaced = take_icon(app, create_icon_from_ico(app, *icon_bytes, 0, width, height), true);
  } else {
    // The window's own small icon belongs to the window, not to this module.
    const auto own = app.sv.desktop.send_message(t.tray_window_handle, kWmGetIcon, 0, 0);
    replaced = take_icon(app, static_cast<std::uint32_t>(own), false);
  }
  TrayIconRecord& r = t.tray_icon_record;
  r.cbSize = static_cast<std::uint32_t>(kTrayBlockSize);
  r.hWnd = t.tray_window_handle;
  r.uID = 1;
  r.uFlags = kNifMessageIconTip;
  r.uCallbackMessage = kTrayCallbackMessage;
  set_record_text(r.szTip, tip.value_or(std::string_view{}));
  notify_shell(app, kNimAdd);
  destroy_replaced_icon(app, replaced);
}

bool update_tray_icon(App& app, std::string_view icon_bytes) {
  int width = 0, height = 0;
  const std::uint32_t icon = create_icon_from_ico(app, icon_bytes, 0, width, height);
  if (icon == 0) return false;
  app.tray.tray_icon_record.uFlags = kNifMessageIconTip;
  const std::uint32_t replaced = take_icon(app, icon, true);
  const bool result = notify_shell(app, kNimModify);
  destroy_replaced_icon(app, replaced);
  return result;
}

std::uint32_t create_icon_from_ico(App& app, std::string_view icon_bytes, int index,
                                   int& width, int& height) {
  const auto image = find_ico_image(icon_bytes, index);
  if (!image) return 0;
  width = image->width;
  height = image->height;
  return app.sv.tray.create_icon(image->bytes, kIconResourceVersion);
}

bool update_tray_tip(App& app, std::string_view tip) {
  TrayIconRecord& r = app.tray.tray_icon_record;
  r.uFlags = kNifMessageIconTip;
  set_record_text(r.szTip, tip);
  return notify_shell(app, kNimModify);
}

bool show_tray_balloon(App& app, std::string_view title, std::string_view text,
                       std::uint32_t kind) {
  TrayIconRecord& r = app.tray.tray_icon_record;
  r.uFlags = kNifInfo;
  set_record_text(r.szInfoTitle, title);
  set_record_text(r.szInfo, text);
  r.dwInfoFlags = kind;
  return notify_shell(app, kNimModify);
}

bool remove_tray_icon(App& app) {
  TrayState& t = app.tray;
  app.sv.desktop.restore_window_procedure(t.tray_window_handle, t.tray_previous_window_procedure);
  t.tray_previous_window_procedure = 0;
  t.subclassed = false;
  const bool result = notify_shell(app, kNimDelete);
  destroy_replaced_icon(app, take_icon(app, 0, false));
  return result;
}

std::intptr_t route_tray_window_message(App& app, rt::WindowHandle window,
                                        std::uint32_t message, std::uintptr_t wparam,
                                        std::intptr_t lparam) {
  return handle_tray_window_message(app, window, message, wparam, lparam);
}

std::intptr_t handle_tray_window_message(App& app, rt::WindowHandle window,
                                         std::uint32_t message, std::uintptr_t wparam,
                                         std::intptr_t lparam) {
  TrayState& t = app.tray;
  rt::Desktop& desktop = app.sv.desktop;
  if (message == rt::kWmDestroy) {
    // The watcher behind the subclass and the runtime still see WM_DESTROY.
    const rt::ProcedureRef previous = t.tray_previous_window_procedure;
    remove_tray_icon(app);
    return desktop.call_window_procedure(previous, window, message, wparam, lparam);
  }
  if (message == kTrayCallbackMessage && t.tray_event_callback != nullptr) {
    t.tray_event_callback(app, static_cast<std::int32_t>(lparam));
    return 0;
  }
  if (message == t.taskbar_created_message && t.taskbar_created_message != 0) {
    // Explorer has recreated the taskbar: the record still holds image, tip and
    // callback message.
    t.tray_icon_record.uFlags = kNifMessageIconTip;
    notify_shell(app, kNimAdd);
  }
  return desktop.call_window_procedure(t.tray_previous_window_procedure, window, message,
                                       wparam, lparam);
}

void route_tray_event(App& app, std::int32_t mouse_message) {
  handle_tray_event(app, mouse_message);
}

void handle_tray_event(App& app, std::int32_t mouse_message) {
  rt::Gui& gui = app.gui;
  switch (mouse_message) {
    case kWmLButtonDown: {
      const std::string text = "当前版本：" + gui.text(kMainWindow, mw::kProgramVersionLabel) +
                               "\r\n特征库版本：" + gui.text(kMainWindow, mw::kLocalVersionLabel) +
                               "\r\n监控保护状态：" + gui.text(kMainWindow, mw::kMonitorStateLabel);
      show_tray_balloon(app, "欢迎使用Tavrin", text, kNiifInfo);
      break;
    }
    case kWmRButtonDown:
      gui.popup_menu(kMainWindow, mw::kTrayMenu);
      break;
    case kWmLButtonDblClk:
      if (!gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool()) {
        gui.set(kMainWindow, {}, rt::Prop::Visible, true);
        gui.set(kMainWindow, {}, rt::Prop::Placement, std::int32_t{1});  // shown, centred
      } else {
        gui.set(kMainWindow, {}, rt::Prop::Visible, false);
        gui.set(kMainWindow, {}, rt::Prop::ShowInTaskbar, false);
      }
      break;
    default:
      break;
  }
}

void toggle_main_window(App& app) {
  rt::Gui& gui = app.gui;
  if (gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool()) {
    gui.set(kMainWindow, {}, rt::Prop::Visible, false);
    return;
  }
  gui.set(kMainWindow, {}, rt::Prop::Visible, true);
  gui.set(kMainWindow, {}, rt::Prop::Placement, std::int32_t{1});
}

void register_tray_handlers(App& app) {
  app.handlers.add("handle_tray_event", [&app](const rt::EventArgs& e) {
    handle_tray_event(app, e.arg);
    return false;
  });
  add_handler(app, "toggle_main_window", [&app] { toggle_main_window(app); });
}

}  // namespace tav
