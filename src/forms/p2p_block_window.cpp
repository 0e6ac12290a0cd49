// P2pBlockWindow: one check box per program that the P2P blocker can keep Explorer from
// starting, in the order the blocker handles them, and the buttons that tick all, clear
// all and apply. Programs 3 and 4 stand on the window itself, beside the group box, in
// its columns.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

constexpr char kGroup[] = "分组框1";

constexpr ControlSpec kControls[] = {
    {ControlKind::GroupBox, kGroup, 369210001, 3, 0, 293, 288, ""},
    {ControlKind::CheckBox, "超级旋风", 369210011, 13, 15, 85, 14, "超级旋风", 0, kGroup},
    {ControlKind::CheckBox, "酷狗音乐", 369210012, 110, 10, 87, 24, "酷狗音乐", 0, kGroup},
    {ControlKind::CheckBox, "Vagaa哇嘎", 369210013, 204, 9, 82, 24, "Vagaa哇嘎"},
    {ControlKind::CheckBox, "PP点点通", 369210014, 16, 32, 96, 24, "PP点点通"},
    {ControlKind::CheckBox, "eMule", 369210015, 110, 32, 96, 24, "eMule(电驴)", 0, kGroup},
    {ControlKind::CheckBox, "Web迅雷", 369210016, 201, 31, 80, 24, "Web迅雷", 0, kGroup},
    {ControlKind::CheckBox, "P8", 369210017, 13, 54, 96, 24, "P8", 0, kGroup},
    {ControlKind::CheckBox, "百宝", 369210018, 110, 54, 96, 24, "百宝", 0, kGroup},
    {ControlKind::CheckBox, "快车", 369210019, 201, 53, 80, 24, "快车", 0, kGroup},
    {ControlKind::CheckBox, "BitComnt", 369210020, 13, 76, 96, 24, "BitComnt", 0, kGroup},
    {ControlKind::CheckBox, "比特精灵", 369210021, 110, 76, 96, 24, "比特精灵", 0, kGroup},
    {ControlKind::CheckBox, "网络剪刀手", 369210022, 201, 75, 80, 24, "网络剪刀手", 0, kGroup},
    {ControlKind::CheckBox, "网络执法官", 369210023, 13, 98, 96, 24, "网络执法官", 0, kGroup},
    {ControlKind::CheckBox, "QQ第六感", 369210024, 110, 98, 96, 24, "QQ第六感", 0, kGroup},
    {ControlKind::CheckBox, "Poco2007", 369210025, 201, 97, 80, 24, "Poco2007", 0, kGroup},
    {ControlKind::CheckBox, "屁屁狗", 369210026, 13, 120, 96, 24, "屁屁狗", 0, kGroup},
    {ControlKind::CheckBox, "百听不厌", 369210027, 110, 120, 96, 24, "百听不厌", 0, kGroup},
    {ControlKind::CheckBox, "卡盟", 369210028, 201, 119, 82, 24, "卡盟", 0, kGroup},
    {ControlKind::CheckBox, "维宇RealLink", 369210029, 13, 142, 96, 24, "维宇RealLink", 0, kGroup},
    {ControlKind::CheckBox, "Kuro音乐盒", 369210030, 110, 142, 96, 24, "Kuro音乐盒", 0, kGroup},
    {ControlKind::CheckBox, "百兆BOX", 369210031, 201, 141, 78, 24, "百兆BOX", 0, kGroup},
    {ControlKind::CheckBox, "PPlive", 369210032, 14, 164, 96, 24, "PPlive", 0, kGroup},
    {ControlKind::CheckBox, "QQ直播", 369210033, 111, 164, 96, 24, "QQ直播", 0, kGroup},
    {ControlKind::CheckBox, "迅雷", 369210034, 202, 163, 81, 24, "迅雷", 0, kGroup},
    {ControlKind::CheckBox, "QVOD", 369210035, 14, 186, 96, 24, "QVOD", 0, kGroup},
    {ControlKind::CheckBox, "脱兔", 369210036, 111, 186, 96, 24, "脱兔", 0, kGroup},
    {ControlKind::CheckBox, "酷我音乐盒", 369210037, 202, 185, 82, 24, "酷我音乐盒", 0, kGroup},
    {ControlKind::CheckBox, "uTorrent", 369210038, 14, 208, 96, 24, "uTorrent", 0, kGroup},
    {ControlKind::CheckBox, "搜狐", 369210039, 111, 208, 96, 24, "搜狐", 0, kGroup},
    {ControlKind::CheckBox, "PPStream", 369210040, 202, 207, 79, 24, "PPStream", 0, kGroup},
    {ControlKind::CheckBox, "UUSee", 369210041, 15, 230, 96, 24, "UUSee", 0, kGroup},
    {ControlKind::CheckBox, "风行", 369210042, 112, 230, 87, 24, "风行", 0, kGroup},
    {ControlKind::CheckBox, "FlashFXP", 369210043, 203, 229, 79, 24, "FlashFXP", 0, kGroup},
    {ControlKind::CheckBox, "QQ旋风", 369210044, 15, 251, 96, 24, "QQ旋风", 0, kGroup},
    {ControlKind::CheckBox, "迅雷看看播放器", 369210045, 112, 251, 87, 24, "迅雷播放器", 0, kGroup},
    {ControlKind::CheckBox, "迅播GVOD", 369210046, 203, 250, 80, 24, "迅播(GVOD)", 0, kGroup},
    {ControlKind::Button, "全选", 369210051, 10, 299, 84, 25, "全   选"},
    {ControlKind::Button, "反选", 369210052, 108, 299, 84, 25, "反   选"},
    {ControlKind::Button, "应用", 369210053, 205, 299, 84, 25, "应   用"},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "load_p2p_block_state"},
    {"全选", Event::Clicked, "check_all_p2p_programs"},
    {"反选", Event::Clicked, "uncheck_all_p2p_programs"},
    {"应用", Event::Clicked, "apply_p2p_blocking"},
};

constexpr rt::FormSpec kForm{
    kP2pBlockWindow, 1375800101, "P2P屏蔽工具（测试）", 50, 50, 307, 366, kControls, {}, kEvents,
};

}  // namespace

const rt::FormSpec& p2p_block_window() { return kForm; }

}  // namespace forms
