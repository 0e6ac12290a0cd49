// PasswordPromptWindow: asks for the operation password before a management operation
// or the exit. Always loaded modally, with no parent.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

constexpr ControlSpec kControls[] = {
    {ControlKind::GroupBox, "分组框1", 369183510, 8, 8, 264, 74, ""},
    {ControlKind::Label, "标签2", 369183517, 12, 12, 240, 56,
     "为了能更好的保护您的上网健康，你在进行管理操作前需要输入操作密码，该密码已由Tavrin监控中心自动"
     "保存，如果遗忘密码，需要下载协查函才能重设！请妥善保管。",
     0, "分组框1"},
    {ControlKind::Label, "标签1", 369197069, 50, 87, 32, 27, "密码："},
    {ControlKind::PictureBox, "图片框1", 369197260, 88, 87, 128, 24, ""},
    {ControlKind::EditBox, "编辑框1", 369197261, 4, 2, 122, 20, "", rt::kPassword, "图片框1"},
    {ControlKind::Button, "按钮1", 369183516, 82, 118, 56, 24, "确定"},
    {ControlKind::Button, "按钮2", 369183515, 146, 118, 56, 24, "取消"},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "load_stored_password"},
    {"按钮1", Event::Clicked, "confirm_password"},
    {"按钮2", Event::Clicked, "cancel_password"},
};

constexpr rt::FormSpec kForm{
    kPasswordPromptWindow, 1375799096, "该操作需要输入密码", 50, 50, 281, 180, kControls, {}, kEvents,
};

}  // namespace

const rt::FormSpec& password_prompt_window() { return kForm; }

}  // namespace forms
