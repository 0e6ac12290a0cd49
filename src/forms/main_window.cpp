// MainWindow: the guard's start-up window. Its controls hold the shared state (keyword
// list, block log, monitoring, connection, version and management states) and its timers
// drive all periodic work; every timer's period is 0 in the form.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;
using rt::MenuItemSpec;

constexpr ControlSpec kControls[] = {
    {ControlKind::TabControl, "选择夹1", 369164305, 8, 8, 492, 280, "", 0, {}, -1,
     "安全起点\n弹窗过滤\n系统信息\n最新数据"},
    // Page 0, "安全起点". On the left the block-log panel; the working keyword list and the
    // staging box hold shared state only, so they are hidden and lie beyond the visible area
    // of their container as well.
    {ControlKind::GroupBox, "分组框1", 369164306, 8, 30, 280, 240, "", 0, "选择夹1", 0},
    {ControlKind::EditBox, "编辑框", 369166265, 400, 400, 100, 60, "",
     rt::kMultiLine | rt::kNoTextLimit | rt::kHidden, "分组框1"},
    {ControlKind::Label, "标签1", 369183446, 8, 8, 80, 16, "屏蔽日志", 0, "分组框1"},
    {ControlKind::EditBox, "编辑框1", 369183447, 8, 26, 192, 206, "",
     rt::kMultiLine | rt::kVScroll | rt::kReadOnly | rt::kNoTextLimit, "分组框1"},
    {ControlKind::PictureBox, "图片框9", 369197257, 208, 26, 64, 64, "", 0, "分组框1"},
    {ControlKind::EditBox, "编辑框2", 369183593, 8, 400, 100, 20, "", rt::kNoTextLimit | rt::kHidden},
    // On the right the monitoring state, the update panel, the connection state and the
    // management state, one row each.
    {ControlKind::PictureBox, "图片框4", 369183428, 300, 32, 19, 22, "", 0, "选择夹1", 0},
    {ControlKind::Label, "监控状态标签", 369165977, 324, 36, 60, 16, "", 0, "选择夹1", 0},
    {ControlKind::Hyperlink, "超级链接框1", 369165978, 396, 36, 80, 16, "关闭实时监控", 0, "选择夹1", 0},
    {ControlKind::GroupBox, "分组框3", 369197118, 296, 62, 188, 96, "", 0, "选择夹1", 0},
    {ControlKind::Label, "标签7", 369197041, 8, 14, 56, 16, "特征库：", 0, "分组框3"},
    {ControlKind::TransparentLabel, "样本_标签", 369197042, 64, 14, 112, 16, "", 0, "分组框3"},
    {ControlKind::TransparentLabel, "是否_标签", 369197043, 8, 38, 104, 16, "已是最新版本", 0, "分组框3"},
    {ControlKind::PictureBox, "图片框2", 369197119, 116, 38, 48, 16, "", 0, "分组框3"},
    {ControlKind::TransparentLabel, "版本_标签", 369183113, 8, 62, 96, 16, "V 5.8", 0, "分组框3"},
    // Lies below the panel's visible area and below the window's client area, so that
    // showing it while offline puts nothing on the screen.
    {ControlKind::PictureBox, "标签10", 369183452, 0, 260, 185, 240, "", rt::kHidden, "分组框3"},
    {ControlKind::Label, "标签2", 369165980, 300, 168, 80, 16, "IE安全设置：", 0, "选择夹1", 0},
    {ControlKind::Hyperlink, "超级链接框2", 369165979, 380, 168, 40, 16, "设置", 0, "选择夹1", 0},
    {ControlKind::Label, "标签3", 369183431, 300, 194, 84, 16, "网络连接状态：", 0, "选择夹1", 0},
    {ControlKind::PictureBox, "图片框5", 369183432, 384, 190, 24, 24, "", 0, "选择夹1", 0},
    {ControlKind::Label, "连接状态标签", 369165981, 412, 194, 72, 16, "未连接", 0, "选择夹1", 0},
    {ControlKind::TransparentLabel, "透明标签11", 369197303, 300, 224, 64, 16, "注销状态", 0, "选择夹1", 0},
    {ControlKind::Hyperlink, "超级链接框17", 369197302, 368, 224, 40, 16, "管理", 0, "选择夹1", 0},
    {ControlKind::Hyperlink, "超级链接框3", 369165982, 300, 250, 80, 16, ">Morvane", 0, "选择夹1", 0},
    {ControlKind::Hyperlink, "超级链接框4", 369165983, 384, 250, 80, 16, ">Tavrinnet", 0, "选择夹1", 0},
    {ControlKind::Label, "标签8", 369166369, 600, 600, 96, 16, ""},
    // Page 1, "弹窗过滤": the statistics panel and the local page.
    {ControlKind::BarChart, "柱状图控件1", 369197057, 8, 30, 472, 200,
     "国内数据\n网址数量\n最新屏蔽数据统计\n${v}", 0, "选择夹1", 1},
    {ControlKind::HtmlView, "超文本浏览框1", 369197116, 8, 240, 16, 24, "", 0, "选择夹1", 1},
    // Page 2, "系统信息".
    {ControlKind::TreeView, "树型框1", 369183141, 8, 30, 472, 245, "", 0, "选择夹1", 2},
    // Page 3, "最新数据": the maker's news.
    {ControlKind::Hyperlink, "超级链接框5", 369183600, 16, 40, 300, 16, "[客服]Tavrin更新问题集锦", 0, "选择夹1", 3},
    {ControlKind::Hyperlink, "超级链接框6", 369183601, 16, 60, 300, 16, "Tavrinnet5.8版已经发布", 0, "选择夹1", 3},
    {ControlKind::Hyperlink, "超级链接框8", 369183603, 16, 80, 300, 16, "官方网站改版完成", 0, "选择夹1", 3},
    {ControlKind::Hyperlink, "超级链接框9", 369183604, 16, 100, 300, 16, "Tavrinware5 最新测试版发布", 0, "选择夹1", 3},
    // Below the tabs, in the last rows of the client area: the search box of the maker's site.
    {ControlKind::PictureBox, "图片框10", 369183489, 300, 289, 140, 24, ""},
    {ControlKind::EditBox, "编辑框4", 369183490, 2, 1, 136, 22, "输入要搜索的内容..", 0, "图片框10"},
    {ControlKind::PictureButton, "图形按钮1", 369183492, 444, 288, 29, 25, ""},
    // Controls without code, kept in their form state.
    {ControlKind::EditBox, "编辑框3", 369183491, 600, 640, 40, 20, ""},
    {ControlKind::EditBox, "编辑框5", 369183495, 600, 660, 40, 20, ""},
    {ControlKind::BalloonTip, "气球提示框1", 369183496, 0, 0, 0, 0, ""},
    {ControlKind::ShapeBox, "外形框1", 369183497, 0, 0, 508, 363, ""},
    {ControlKind::ZipControl, "ZIP压缩1", 369178953, 0, 0, 0, 0, ""},
    {ControlKind::Timer, "时钟1", 369166254, 0, 0, 0, 0, ""},
    {ControlKind::Timer, "时钟2", 369166425, 0, 0, 0, 0, ""},
    {ControlKind::Timer, "时钟3", 369197394, 0, 0, 0, 0, ""},
    {ControlKind::Timer, "时钟4", 369183602, 0, 0, 0, 0, ""},
    {ControlKind::Timer, "时钟5", 369190300, 0, 0, 0, 0, ""},
    {ControlKind::Timer, "时钟111", 369183494, 0, 0, 0, 0, ""},
    {ControlKind::Timer, "时钟1111", 369178816, 0, 0, 0, 0, ""},
};

constexpr MenuItemSpec kMenus[] = {
    {"工具 (&T)", "工具 (&T)", 637618530, "", 0},
    {"工具 (&T)", "程序在线更新", 637618531, "run_online_update"},
    {"工具 (&T)", "-", 637618532, ""},
    {"工具 (&T)", "后台密码找回", 637630978, "open_password_recovery"},
    {"工具 (&T)", "IE安全设置", 637618533, "run_ie_repair"},
    {"工具 (&T)", "-", 637618534, ""},
    {"工具 (&T)", "上报非法网站", 637618539, "open_report_site"},
    {"配置 (&Y)", "配置 (&Y)", 637618950, "", 0},
    {"配置 (&Y)", "后台详细设置", 637618952, "open_config_if_unlocked"},
    {"配置 (&Y)", "日志管理", 637618953, "open_log_viewer_if_unlocked"},
    {"配置 (&Y)", "-", 637618954, ""},
    {"配置 (&Y)", "网址黑名单", 637619112, "open_url_blacklist_if_unlocked"},
    {"配置 (&Y)", "禁止游戏设置", 637619239, "open_game_block_if_unlocked"},
    {"配置 (&Y)", "设置上网时间段", 637619240, ""},
    {"应用功能 (&S)", "应用功能 (&S)", 637619300, "", 0},
    {"应用功能 (&S)", "P2P禁止", 637619301, "open_p2p_block_window"},
    {"应用功能 (&S)", "网络流量监控", 637619302, "run_traffic_monitor"},
    {"应用功能 (&S)", "漏洞修复 Beta", 637619303, "run_vulnerability_repair"},
    {"关于我们 (&I)", "关于我们 (&I)", 637619400, "", 0},
    {"关于我们 (&I)", "关于Tavrin", 637619401, "show_latest_data_tab"},
    {"关于我们 (&I)", "产品说明", 637619402, "open_about"},
    {"关于我们 (&I)", "-", 637619403, ""},
    {"关于我们 (&I)", "Morvane官网", 637619404, "open_maker_home_page"},
    {"右键菜单", "右键菜单", 637601307, "", 0, true},
    {"右键菜单", "显示/隐藏Tavrin主程序", 637601308, "toggle_main_window"},
    {"右键菜单", "关闭/开启Tavrin实时监控", 637601309, "toggle_monitoring"},
    {"右键菜单", "-", 637601310, ""},
    {"右键菜单", "后台设置", 637601311, "open_config_from_tray"},
    {"右键菜单", "-", 637601312, ""},
    {"右键菜单", "程序在线升级", 637601313, "run_update_from_tray"},
    {"右键菜单", "关于", 637601873, "open_about_from_tray"},
    {"右键菜单", "进入Morvane", 637601874, "open_maker_home_page_from_tray"},
    {"右键菜单", "-", 637601314, ""},
    {"右键菜单", "退出程序 (&X)", 637601315, "request_exit"},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "run_startup_sequence"},
    {"", Event::CanBeClosed, "hide_instead_of_closing"},
    {"", Event::Tray, "handle_tray_event"},
    {"超级链接框1", Event::LeftPress, "toggle_monitoring_from_link"},
    {"图片框2", Event::LeftPress, "run_update_from_picture"},
    {"超级链接框17", Event::LeftPress, "toggle_management_state"},
    {"超级链接框2", Event::LeftPress, "run_ie_repair_from_link"},
    {"编辑框4", Event::LeftPress, "clear_search_placeholder"},
    {"图形按钮1", Event::Clicked, "search_maker_site"},
    // The links that carry a target address open it in the default browser.
    {"超级链接框3", Event::LeftPress, "open_link_target"},
    {"超级链接框4", Event::LeftPress, "open_link_target"},
    {"超级链接框5", Event::LeftPress, "open_link_target"},
    {"超级链接框6", Event::LeftPress, "open_link_target"},
    {"超级链接框8", Event::LeftPress, "open_link_target"},
    {"超级链接框9", Event::LeftPress, "open_link_target"},
    {"时钟1", Event::Tick, "scan_browser_pages"},
    {"时钟2", Event::Tick, "keep_watchdog_running"},
    {"时钟3", Event::Tick, "end_management_state"},
    {"时钟5", Event::Tick, "tick_network_status"},
};

constexpr rt::FormSpec kForm{
    kMainWindow, 1375797249, "", 50, 50, 508, 363, kControls, kMenus, kEvents,
};

}  // namespace

const rt::FormSpec& main_window() { return kForm; }

}  // namespace forms
