// ConfigWindow: the parent's settings. Page "系统设置" holds the operation password, the
// filtering strength and the content flags; page "个人信息" the parent's and the child's
// personal information.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

// This text is both the tab control's own name and the parent named by the controls on its pages.
// The two must agree, so the name is changed here and not in the rows.
constexpr char kTabs[] = "选择夹1";
// The group box is itself a child of the first page, while the controls inside it name it as
// parent and give no page. Their positions count from its corner: 选择框2 at 16, 16 in a box at 236,
// 56 stands at 252, 72 on the page.
constexpr char kGroup[] = "分组框1";

// The number after kTabs is the page, counted from 0 in the order of the captions in the first
// row. Rows without a parent belong to the window and do not change with the page; of these,
// 编辑框111 starts at y 336, beyond the height of 325 in kForm. The slider starts at 5 in a range of
// 1 to 10, which matches the starting caption of 标签4, so the two are changed together. The combo
// boxes start at -1, with neither entry chosen.
constexpr ControlSpec kControls[] = {
    {ControlKind::TabControl, kTabs, 369200001, 8, 8, 384, 248, "", 0, {}, -1, "系统设置\n个人信息"},
    {ControlKind::Button, "按钮1", 369200002, 240, 264, 72, 24, "保存配置"},
    {ControlKind::Button, "按钮2", 369200003, 320, 264, 72, 24, "退出操作"},
    {ControlKind::EditBox, "编辑框111", 369200004, 208, 336, 40, 40, ""},

    // Page "系统设置".
    {ControlKind::CheckBox, "选择框1", 369200010, 12, 32, 356, 16,
     "设置操作密码（如果是家庭安装为孩子使用，请设置操作密码）", 0, kTabs, 0},
    {ControlKind::Label, "标签1", 369200011, 12, 64, 56, 16, "输入密码：", 0, kTabs, 0},
    {ControlKind::EditBox, "编辑框1", 369200012, 76, 64, 112, 16, "", rt::kPassword, kTabs, 0},
    {ControlKind::Label, "标签2", 369200013, 12, 88, 56, 16, "重复输入：", 0, kTabs, 0},
    {ControlKind::EditBox, "编辑框2", 369200014, 76, 88, 112, 16, "", rt::kPassword, kTabs, 0},
    {ControlKind::Label, "标签3", 369200015, 12, 112, 80, 16, "屏蔽强度设置：", 0, kTabs, 0},
    {ControlKind::Label, "标签4", 369200016, 100, 112, 120, 16, "中（推荐）", 0, kTabs, 0},
    {ControlKind::Slider, "滑块条1", 369200017, 8, 133, 40, 104, "", rt::kVertical, kTabs, 0, {}, 5,
     1, 10},
    {ControlKind::Label, "标签6", 369200018, 52, 136, 16, 24, "低", 0, kTabs, 0},
    {ControlKind::Label, "标签7", 369200019, 52, 176, 16, 24, "中", 0, kTabs, 0},
    {ControlKind::Label, "标签8", 369200020, 52, 208, 16, 24, "高", 0, kTabs, 0},
    {ControlKind::Label, "标签5", 369200021, 76, 136, 152, 96, "", 0, kTabs, 0},
    {ControlKind::GroupBox, kGroup, 369200022, 236, 56, 136, 176, "主要屏蔽信息", 0, kTabs, 0},
    {ControlKind::CheckBox, "选择框2", 369200023, 16, 16, 80, 24, "色情内容", 0, kGroup},
    {ControlKind::CheckBox, "选择框3", 369200024, 16, 40, 104, 24, "暴力游戏", 0, kGroup},
    {ControlKind::CheckBox, "选择框6", 369200025, 16, 64, 104, 24, "自定义屏蔽内容", 0, kGroup},
    {ControlKind::CheckBox, "选择框4", 369200026, 16, 88, 80, 24, "网页游戏", 0, kGroup},
    {ControlKind::Label, "标签11", 369200027, 8, 136, 120, 32, "（其它内容屏蔽功能即将更新。）", 0, kGroup},

    // Page "个人信息".
    {ControlKind::Label, "标签9", 369200040, 16, 40, 56, 24, "用户姓名：", 0, kTabs, 1},
    {ControlKind::EditBox, "编辑框7", 369200041, 78, 42, 104, 20, "", 0, kTabs, 1},
    {ControlKind::Label, "标签10", 369200042, 192, 40, 32, 24, "年龄：", 0, kTabs, 1},
    {ControlKind::EditBox, "编辑框8", 369200043, 229, 42, 35, 20, "", 0, kTabs, 1},
    {ControlKind::Label, "标签12", 369200044, 280, 40, 32, 24, "性别：", 0, kTabs, 1},
    {ControlKind::ComboBox, "组合框1", 369200045, 318, 41, 34, 20, "", 0, kTabs, 1, "男\n女", -1},
    {ControlKind::Label, "标签13", 369200046, 16, 72, 56, 24, "身份证号：", 0, kTabs, 1},
    {ControlKind::EditBox, "编辑框9", 369200047, 78, 74, 154, 20, "", 0, kTabs, 1},
    {ControlKind::Label, "标签14", 369200048, 16, 104, 56, 24, "手机号码：", 0, kTabs, 1},
    {ControlKind::EditBox, "编辑框10", 369200049, 78, 105, 98, 20, "", 0, kTabs, 1},
    {ControlKind::Label, "标签15", 369200050, 192, 104, 56, 24, "电话号码：", 0, kTabs, 1},
    {ControlKind::EditBox, "编辑框11", 369200051, 254, 105, 98, 20, "", 0, kTabs, 1},
    {ControlKind::Label, "标签16", 369200052, 16, 136, 56, 24, "孩子姓名：", 0, kTabs, 1},
    {ControlKind::EditBox, "编辑框12", 369200053, 78, 138, 106, 20, "", 0, kTabs, 1},
    {ControlKind::Label, "标签17", 369200054, 192, 136, 32, 24, "年龄：", 0, kTabs, 1},
    {ControlKind::EditBox, "编辑框13", 369200055, 229, 138, 35, 20, "", 0, kTabs, 1},
    {ControlKind::Label, "标签18", 369200056, 280, 136, 32, 24, "性别：", 0, kTabs, 1},
    {ControlKind::ComboBox, "组合框2", 369200057, 318, 137, 34, 20, "", 0, kTabs, 1, "男\n女", -1},
    {ControlKind::Label, "标签20", 369200058, 16, 168, 56, 24, "家庭地址：", 0, kTabs, 1},
    {ControlKind::EditBox, "编辑框14", 369200059, 78, 170, 274, 20, "", 0, kTabs, 1},
    {ControlKind::Label, "标签19", 369200060, 16, 200, 312, 32,
     "为了保证我们能够给您最好的服务，请认真填写。谢谢合作", 0, kTabs, 1},
};

// Both sides of a binding are plain strings that the compiler does not check: the control name
// must match a row of kControls, and the handler name an entry in the program's registry. An empty
// control name means the window itself. Controls without a row, such as 编辑框1, start no handler
// from this table.
constexpr EventBinding kEvents[] = {
    {"", Event::Created, "init_config_window"},
    {"选择框2", Event::Clicked, "save_adult_content_flag"},
    {"选择框6", Event::Clicked, "save_custom_content_flag"},
    {"滑块条1", Event::SliderMoved, "change_filter_strength"},
    {"按钮1", Event::Clicked, "save_configuration"},
    {"按钮2", Event::Clicked, "close_config_window"},
};

// The empty braces are the menu list, as this window has no menu. The size leaves room for the tab
// control, which ends at 392, 256, and for the buttons below it, which end at y 288.
constexpr rt::FormSpec kForm{kConfigWindow, 1375797250, "配置", 50, 50, 405, 325, kControls, {}, kEvents};

}  // namespace

// The table has static storage, so the reference stays valid for the whole run and each call
// returns the same object.
const rt::FormSpec& config_window() { return kForm; }

}  // namespace forms
