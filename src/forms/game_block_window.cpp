// GameBlockWindow: the list of games to keep from running. The feature is not open yet:
// the list stays empty, its pop-up menu is never shown and the button does nothing.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;
using rt::MenuItemSpec;

constexpr rt::ListColumn kColumns[] = {
    {"程序名", 100},
    {"文件MD5值", 220},
};

// The form's printer control is never used and no back end builds one, so it is left out.
constexpr ControlSpec kControls[] = {
    {ControlKind::Label, "标签1", 369240001, 8, -1, 320, 24, "右键添加要拦截的程序（支持拖放，但请勿拖入快捷方式）"},
    {ControlKind::ListView, "超级列表框_程序信息", 369240002, 7, 24, 324, 160, "", 0, {}, -1, {}, 0, 0, 0,
     kColumns},
    {ControlKind::Label, "标签2", 369240003, 8, 192, 224, 40, "说明：测试中,即将开放"},
    {ControlKind::Button, "按钮1", 369240004, 248, 192, 80, 24, "开启游戏监控"},
    {ControlKind::DragDrop, "拖放对象", 369240005, 0, 0, 0, 0, ""},
    // A common dialog's caption is its filter.
    {ControlKind::CommonDialog, "对话框_添加程序", 369240006, 0, 0, 0, 0, "可执行文件（*.exe）|*.exe"},
};

constexpr MenuItemSpec kMenus[] = {
    {"超级列表框", "超级列表框", 637640001, "", 0, true},
    {"超级列表框", "添加新程序", 637640002, ""},
    {"超级列表框", "删除此程序", 637640003, ""},
};

constexpr EventBinding kEvents[] = {
    {"按钮1", Event::Clicked, "start_game_monitoring"},
};

constexpr rt::FormSpec kForm{
    kGameBlockWindow, 1375800401, "游戏禁止运行设置", 50, 50, 343, 269, kControls, kMenus, kEvents,
};

}  // namespace

const rt::FormSpec& game_block_window() { return kForm; }

}  // namespace forms
