// UrlBlacklistWindow: the parent's own blacklist of address parts and other words, which
// the page scan blocks beside the built-in keyword list. It has no closing button: the
// title bar's close box closes it.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

constexpr ControlSpec kControls[] = {
    {ControlKind::ListBox, "列表框1", 369210001, 8, 8, 320, 216, ""},
    {ControlKind::Label, "标签2", 369210002, 8, 234, 40, 24, "网址："},
    {ControlKind::EditBox, "编辑框2", 369210003, 46, 234, 154, 24, ""},
    {ControlKind::Button, "按钮2", 369210004, 208, 232, 56, 24, "添加"},
    {ControlKind::Button, "按钮1", 369210005, 272, 232, 56, 24, "删除"},
    {ControlKind::Label, "标签1", 369210006, 8, 260, 320, 24, "网址前不加 http://www  可以输入特定敏感字符"},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "load_blacklist_window"},
    {"列表框1", Event::ListItemSelected, "select_blacklist_entry"},
    {"按钮2", Event::Clicked, "add_blacklist_entry"},
    {"按钮1", Event::Clicked, "delete_blacklist_entry"},
};

constexpr rt::FormSpec kForm{
    kUrlBlacklistWindow, 1375801031, "网址黑名单", 50, 50, 341, 317, kControls, {}, kEvents,
};

}  // namespace

const rt::FormSpec& url_blacklist_window() { return kForm; }

}  // namespace forms
