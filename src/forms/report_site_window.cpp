// ReportSiteWindow: the user reports an unwanted web site to the maker, with a description
// and the reporter's name, phone and e-mail. The report leaves through the small HTML view
// at the lower edge, which lies mostly outside the visible area.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

constexpr char kGroup[] = "分组框1";

constexpr ControlSpec kControls[] = {
    {ControlKind::Label, "标签1", 369220001, 8, 16, 88, 16, "非法网站地址："},
    {ControlKind::EditBox, "编辑框1", 369220002, 96, 16, 192, 16, ""},
    {ControlKind::Label, "标签2", 369220003, 56, 40, 40, 24, "描述："},
    {ControlKind::EditBox, "编辑框2", 369220004, 96, 40, 192, 72, "", rt::kMultiLine},
    {ControlKind::PictureBox, "图片框1", 369220005, 8, 56, 56, 56, ""},
    {ControlKind::GroupBox, kGroup, 369220006, 8, 120, 280, 120, "个人信息"},
    {ControlKind::Label, "标签4", 369220007, 8, 16, 64, 16, "真实姓名：", 0, kGroup},
    {ControlKind::EditBox, "编辑框3", 369220008, 72, 16, 160, 16, "", 0, kGroup},
    {ControlKind::Label, "标签8", 369220009, 240, 16, 24, 16, "必填", 0, kGroup},
    {ControlKind::Label, "标签5", 369220010, 8, 40, 64, 16, "联系电话：", 0, kGroup},
    {ControlKind::EditBox, "编辑框4", 369220011, 72, 40, 160, 16, "", 0, kGroup},
    {ControlKind::Label, "标签6", 369220012, 8, 64, 64, 16, "电子邮箱：", 0, kGroup},
    {ControlKind::EditBox, "编辑框5", 369220013, 72, 64, 160, 16, "", 0, kGroup},
    {ControlKind::Label, "标签7", 369220014, 240, 64, 24, 16, "必填", 0, kGroup},
    {ControlKind::Label, "标签3", 369220015, 8, 88, 240, 24, "请填写真实个人信息，方便我们与你取得联系与嘉奖。", 0,
     kGroup},
    {ControlKind::Button, "按钮1", 369220016, 72, 248, 64, 24, "上报"},
    {ControlKind::Button, "按钮2", 369220017, 160, 248, 64, 24, "取消"},
    {ControlKind::HtmlView, "超文本浏览框1", 369220018, 256, 296, 40, 24, ""},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "init_report_window"},
    {"按钮1", Event::Clicked, "submit_site_report"},
    {"按钮2", Event::Clicked, "close_report_window"},
};

constexpr rt::FormSpec kForm{
    kReportSiteWindow, 1375800201, "上报非法网站", 50, 50, 300, 313, kControls, {}, kEvents,
};

}  // namespace

const rt::FormSpec& report_site_window() { return kForm; }

}  // namespace forms
