// AboutWindow: the program's picture, its versions, the maker's notice and the maker's
// support and web addresses. Always loaded modally.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

// The two links stand beside the last two lines of the notice; their captions are the
// addresses of the settings, written when the window is created.
constexpr ControlSpec kControls[] = {
    {ControlKind::Hyperlink, "超级链接框2", 369197401, 80, 133, 96, 16, ""},
    {ControlKind::PictureBox, "图片框1", 369197402, 24, 16, 32, 40, ""},
    {ControlKind::Hyperlink, "超级链接框1", 369197403, 124, 158, 96, 16, ""},
    {ControlKind::Label, "标签1", 369197404, 16, 88, 264, 96,
     "Tavrin帮助家长守护孩子的上网安全。使用中遇到问题或有任何建议，欢迎与我们联系。\r\n\r\n"
     "客服邮箱：\r\n\r\nMorvane官网："},
    {ControlKind::Label, "标签3", 369197405, 88, 16, 176, 64,
     "程序版本：Tavrinware 5\r\n\r\n版本号：KWTS 07\r\n\r\n版本：5.8.0"},
    {ControlKind::Button, "按钮1", 369197406, 264, 184, 56, 24, "确定"},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "fill_about_window"},
    {"超级链接框2", Event::LeftPress, "open_link_target"},
    {"超级链接框1", Event::LeftPress, "open_link_target"},
    {"按钮1", Event::Clicked, "close_about"},
};

constexpr rt::FormSpec kForm{
    kAboutWindow, 1375799300, "关于", 50, 50, 334, 250, kControls, {}, kEvents,
};

}  // namespace

const rt::FormSpec& about_window() { return kForm; }

}  // namespace forms
