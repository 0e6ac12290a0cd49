// PasswordRecoveryWindow: the parent imports a key file to reset the operation password.
// No key file is ever accepted, so the window resets nothing.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

constexpr char kGroup[] = "分组框1";

constexpr ControlSpec kControls[] = {
    {ControlKind::PictureBox, "图片框1", 369230001, 8, 8, 56, 64, ""},
    {ControlKind::TransparentLabel, "透明标签1", 369230002, 80, 12, 272, 64,
     "密码找回说明：\r\n\r\n    取得官方密钥文件后，请使用导入功能将密钥文件导入验证，即可重设密码。（请用户记住设置的密码，"
     "以免丢失。）"},
    {ControlKind::GroupBox, kGroup, 369230003, 16, 80, 344, 48, ""},
    {ControlKind::TransparentLabel, "透明标签2", 369230004, 8, 15, 72, 24, "密钥文件：", 0, kGroup},
    {ControlKind::EditBox, "编辑框1", 369230005, 72, 14, 216, 24, "", 0, kGroup},
    {ControlKind::Button, "按钮1", 369230006, 296, 13, 40, 24, "导入", 0, kGroup},
    {ControlKind::CommonDialog, "通用对话框1", 369230007, 0, 0, 0, 0, ""},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "init_password_recovery_window"},
    {"按钮1", Event::Clicked, "import_recovery_key_file"},
};

constexpr rt::FormSpec kForm{
    kPasswordRecoveryWindow, 1375800301, "后台密码找回", 50, 50, 379, 167, kControls, {}, kEvents,
};

}  // namespace

const rt::FormSpec& password_recovery_window() { return kForm; }

}  // namespace forms
