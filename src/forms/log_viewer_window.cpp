// LogViewerWindow: the saved block logs of the folder "data", one file per guarded exit,
// listed on the left and shown on the right.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

// The text box takes a saved log whole: the block log it was saved from has no limit.
constexpr ControlSpec kControls[] = {
    {ControlKind::ListBox, "列表框1", 369211001, 8, 8, 170, 272, ""},
    {ControlKind::EditBox, "编辑框1", 369211002, 179, 8, 384, 243, "",
     rt::kMultiLine | rt::kVScroll | rt::kNoTextLimit},
    {ControlKind::Button, "按钮1", 369211003, 259, 256, 80, 24, "删除日志"},
    {ControlKind::Button, "按钮2", 369211004, 363, 256, 88, 24, "清空日志"},
    {ControlKind::Button, "按钮3", 369211005, 475, 256, 88, 24, "关闭"},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "init_log_viewer"},
    {"列表框1", Event::ListItemSelected, "show_selected_log"},
    {"按钮1", Event::Clicked, "delete_selected_log"},
    {"按钮2", Event::Clicked, "clear_all_logs"},
    {"按钮3", Event::Clicked, "close_log_viewer"},
};

constexpr rt::FormSpec kForm{
    kLogViewerWindow, 1375801032, "日志查看器", 50, 50, 576, 318, kControls, {}, kEvents,
};

}  // namespace

const rt::FormSpec& log_viewer_window() { return kForm; }

}  // namespace forms
