#include "tools/config_window.h"

#include <string>

#include "forms/forms.h"
#include "runtime/gui.h"
#include "runtime/ini.h"
#include "shell/app.h"
#include "shell/startup.h"
#include "tools/operation_password.h"

namespace tav {
namespace {

using forms::kConfigWindow;

constexpr StrengthLevel kLevels[] = {
    {1, 4, "底",
     "  当前强度为：低\r\n\r\n  该项设置将使Tavrin在网页屏蔽过程中，强度减弱，包括网页非法数据监控，拦截速度等。"
     "该项设置适合娱乐场所，公众场所使用。",
     "4500"},
    {5, 5, "中（推荐）",
     "  当前强度为：中\r\n\r\n  该项设置可以让Tavrin发挥该作用，不影响电脑正常运行，又让网页屏蔽效果完全得到体现。"
     "该项设置适合办公，家庭等环境使用。",
     "2500"},
    {6, 10, "高",
     "  当前强度为：高\r\n\r\n  该项设置为超强屏蔽设置，集中了很多的线程对网页实时监控，并及时屏蔽。但由于线程集中太多，"
     "本功能可能影响电脑的运行。非必要不建议使用。",
     "1000"},
};

std::string path(const App& app, std::string_view relative) {
  return app.run_dir() + std::string(relative);
}

void show_message(App& app, std::string_view text) { app.gui.message_box(text); }

// A setting stored the moment it changes; a write that fails (or that could not read the
// file first, which it then leaves as it is) is told at once.
void store_setting(App& app, std::string_view section, std::string_view key, std::string_view value) {
  if (!rt::ini_write(app.sv.files, app.sv.system_text, path(app, kStrengthFile), section, key, value)) {
    show_message(app, kSettingNotSaved);
  }
}

void save_flag(App& app, std::string_view box, std::string_view key) {
  const bool ticked = app.gui.get(kConfigWindow, box, rt::Prop::Checked).to_bool();
  store_setting(app, "quoldar", key, ticked ? "1" : "0");
}

// The typed text is the parent's only when code page 936 holds every character of it:
// otherwise different passwords would read as the same "?" text.
bool password_fits(const App& app) {
  return app.gui.text_fits_code_page(kConfigWindow, cfg::kPasswordBox) &&
         app.gui.text_fits_code_page(kConfigWindow, cfg::kPasswordRepeatBox);
}

}  // namespace

const StrengthLevel& strength_level_at(int position) {
  if (position < 5) return kLevels[0];
  if (position == 5) return kLevels[1];
  return kLevels[2];
}

void init_config_window(App& app) {
  load_config_settings(app);
  load_personal_info(app);
}

void load_config_settings(App& app) {
  rt::Gui& gui = app.gui;
  const std::string file = path(app, kStrengthFile);
  if (rt::ini_read(app.sv.files, app.sv.system_text, file, "quoldar", "SQ") == "1") {
    gui.set(kConfigWindow, cfg::kAdultContentBox, rt::Prop::Checked, true);
  }
  if (rt::ini_read(app.sv.files, app.sv.system_text, file, "quoldar", "FD") == "1") {
    gui.set(kConfigWindow, cfg::kCustomContentBox, rt::Prop::Checked, true);
  }
  // The stored strength shows as the slider's end or middle position and its
  // description. Setting the position is not a move by the user: nothing is written, and
  // the level's name keeps its form text until the parent moves the slider.
  const std::string period = rt::ini_read(app.sv.files, app.sv.system_text, file, "hk", "qd");
  for (const StrengthLevel& level : kLevels) {
    if (period != level.period) continue;
    const int position = level.first_position == 1 ? 1 : level.last_position;
    gui.set(kConfigWindow, cfg::kStrengthSlider, rt::Prop::Position, std::int32_t{position});
    gui.set_text(kConfigWindow, cfg::kStrengthTextLabel, level.description);
  }
}

void load_personal_info(App& app) {
  const std::string file = path(app, kPersonalInfoFile);
  for (const PersonalInfoField& field : kPersonalInfoFields) {
    app.gui.set_text(kConfigWindow, field.control,
                     rt::ini_read(app.sv.files, app.sv.system_text, file, "pzxx", field.key));
  }
}

void save_adult_content_flag(App& app) { save_flag(app, cfg::kAdultContentBox, "SQ"); }

void save_custom_content_flag(App& app) { save_flag(app, cfg::kCustomContentBox, "FD"); }

void change_filter_strength(App& app) {
  rt::Gui& gui = app.gui;
  const int position = gui.get(kConfigWindow, cfg::kStrengthSlider, rt::Prop::Position).to_int();
  const StrengthLevel& level = strength_level_at(position);
  gui.set_text(kConfigWindow, cfg::kStrengthNameLabel, level.name);
  gui.set_text(kConfigWindow, cfg::kStrengthTextLabel, level.description);
  store_setting(app, "hk", "qd", level.period);
}

void save_configuration(App& app) {
  rt::Gui& gui = app.gui;
  const std::string password = gui.text(kConfigWindow, cfg::kPasswordBox);
  const std::string repeat = gui.text(kConfigWindow, cfg::kPasswordRepeatBox);
  if (password.empty()) return show_message(app, "密码不能为空，请输入密码！");
  if (repeat.empty()) return show_message(app, "请重复输入密码");
  if (!password_fits(app)) return show_message(app, kPasswordBeyondCodePage);
  if (password != repeat) return show_message(app, "两次输入密码不一致！！");
  // A failed derivation or write must not pass for a saved password: the window keeps
  // what was typed, and a store that refused the write keeps the password it had.
  const auto hash = make_password_hash(app.sv.crypto, password, app.sv.settings.password_iterations);
  if (!hash || !app.sv.registry.write(kPasswordKey, kPasswordValue, *hash)) {
    return show_message(app, kPasswordNotSaved);
  }
  if (!app.sv.registry.write(kPasswordKey, kMuluValue, gui.text(kConfigWindow, cfg::kMuluBox)) ||
      !rt::ini_write(app.sv.files, app.sv.system_text, path(app, kSavedFlagFile), "pb", "ne", "1")) {
    return show_message(app, kConfigurationNotSaved);
  }
  save_personal_info(app);
}

void save_personal_info(App& app) {
  rt::Gui& gui = app.gui;
  if (gui.text(kConfigWindow, cfg::kParentNameBox).empty()) {
    return show_message(app, "个人信息不能为空，请认真填写！");
  }
  const std::string file = path(app, kPersonalInfoFile);
  for (const PersonalInfoField& field : kPersonalInfoFields) {
    if (!rt::ini_write(app.sv.files, app.sv.system_text, file, "pzxx", field.key, gui.text(kConfigWindow, field.control))) {
      return show_message(app, kConfigurationNotSaved);
    }
  }
  show_message(app, "修改配置成功，信息已经提交！");
  // On the first run MainWindow is hidden; loading it again shows it.
  gui.load_window(forms::main_window(), false);
  gui.destroy_window(kConfigWindow);
}

void close_config_window(App& app) { app.gui.destroy_window(kConfigWindow); }

}  // namespace tav
