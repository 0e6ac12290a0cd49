// ConfigWindow: the operation password, the filtering strength, two content flags and
// the personal information of parent and child. The strength and the flags are stored the
// moment they change; the password and the personal information by "保存配置" only.
#pragma once

#include <string_view>

namespace tav {

class App;

// Settings files, relative to the program folder.
inline constexpr char kStrengthFile[] = "\\element\\stkfl.tvr";
inline constexpr char kSavedFlagFile[] = "\\element\\skpber.tvr";
inline constexpr char kPersonalInfoFile[] = "\\homer_s.tvrn";
inline constexpr char kMuluValue[] = "mulu";

// The parent's answers when something could not be stored. Nothing is shown as saved
// then, and the window keeps what was typed.
inline constexpr char kPasswordNotSaved[] = "密码保存失败，请重试。";
inline constexpr char kPasswordBeyondCodePage[] =
    "密码中含有无法保存的字符，请只使用汉字、英文字母、数字和常用符号。";
inline constexpr char kConfigurationNotSaved[] = "配置保存失败，请检查程序文件夹是否可以写入后重试。";
inline constexpr char kSettingNotSaved[] = "设置没有保存，请检查程序文件夹是否可以写入后重试。";

// ConfigWindow's controls, by role.
namespace cfg {
inline constexpr char kPasswordBox[] = "编辑框1";
inline constexpr char kPasswordRepeatBox[] = "编辑框2";
inline constexpr char kMuluBox[] = "编辑框111";
inline constexpr char kStrengthSlider[] = "滑块条1";
inline constexpr char kStrengthNameLabel[] = "标签4";
inline constexpr char kStrengthTextLabel[] = "标签5";
inline constexpr char kAdultContentBox[] = "选择框2";
inline constexpr char kCustomContentBox[] = "选择框6";
inline constexpr char kParentNameBox[] = "编辑框7";
inline constexpr char kSaveButton[] = "按钮1";
inline constexpr char kCloseButton[] = "按钮2";
}  // namespace cfg

// A filtering strength: its slider positions, the texts the window shows and the page
// scan period that is stored for it.
struct StrengthLevel {
  int first_position, last_position;
  std::string_view name;
  std::string_view description;
  std::string_view period;  // [hk] qd
};
// The level that a slider position falls in (positions below 1 count as low, above 10
// as high).
const StrengthLevel& strength_level_at(int position);

// One personal-information control and its key in [pzxx], in the order they are stored.
struct PersonalInfoField {
  std::string_view control;
  std::string_view key;
};
inline constexpr PersonalInfoField kPersonalInfoFields[] = {
    {"编辑框7", "家长姓名"}, {"编辑框8", "家长年龄"},  {"组合框1", "家长性别"},
    {"编辑框9", "身份证号"}, {"编辑框10", "手机号码"}, {"编辑框11", "电话号码"},
    {"编辑框12", "孩子姓名"}, {"编辑框13", "孩子年龄"}, {"组合框2", "孩子性别"},
    {"编辑框14", "家庭地址"},
};

void init_config_window(App& app);
void load_config_settings(App& app);
void load_personal_info(App& app);
void save_adult_content_flag(App& app);
void save_custom_content_flag(App& app);
void change_filter_strength(App& app);
void save_configuration(App& app);
void save_personal_info(App& app);
void close_config_window(App& app);

}  // namespace tav
