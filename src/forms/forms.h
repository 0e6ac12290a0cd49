// The form tables of both programs' windows, and the form names of the controls that
// the code addresses. Each window's table lives in its own file of this folder.
#pragma once

#include "runtime/form.h"

namespace forms {

// Each is defined in the file of its window's name in this folder.
const rt::FormSpec& main_window();
const rt::FormSpec& config_window();
const rt::FormSpec& password_prompt_window();
const rt::FormSpec& log_viewer_window();
const rt::FormSpec& about_window();
const rt::FormSpec& report_site_window();
const rt::FormSpec& url_blacklist_window();
const rt::FormSpec& game_block_window();
const rt::FormSpec& password_recovery_window();
const rt::FormSpec& p2p_block_window();
const rt::FormSpec& desktop_search_window();
const rt::FormSpec& watchdog_window();

// Keys of the windows, as GUI calls name them.
inline constexpr char kMainWindow[] = "MainWindow";
inline constexpr char kConfigWindow[] = "ConfigWindow";
inline constexpr char kPasswordPromptWindow[] = "PasswordPromptWindow";
inline constexpr char kLogViewerWindow[] = "LogViewerWindow";
inline constexpr char kAboutWindow[] = "AboutWindow";
inline constexpr char kReportSiteWindow[] = "ReportSiteWindow";
inline constexpr char kUrlBlacklistWindow[] = "UrlBlacklistWindow";
inline constexpr char kGameBlockWindow[] = "GameBlockWindow";
inline constexpr char kPasswordRecoveryWindow[] = "PasswordRecoveryWindow";
inline constexpr char kP2pBlockWindow[] = "P2pBlockWindow";
inline constexpr char kDesktopSearchWindow[] = "DesktopSearchWindow";
inline constexpr char kWatchdogWindow[] = "WatchdogWindow";

// MainWindow's shared controls, by role.
namespace mw {
inline constexpr char kMainTabs[] = "选择夹1";
inline constexpr char kKeywordBox[] = "编辑框";
inline constexpr char kBlacklistStagingBox[] = "编辑框2";
inline constexpr char kBlockLogBox[] = "编辑框1";
inline constexpr char kMonitorStateLabel[] = "监控状态标签";
inline constexpr char kMonitorToggleLink[] = "超级链接框1";
inline constexpr char kMonitorPicture[] = "图片框4";
inline constexpr char kUpdateStatusPicture[] = "图片框2";
inline constexpr char kConnectionStateLabel[] = "连接状态标签";
inline constexpr char kConnectionPicture[] = "图片框5";
inline constexpr char kConnectionLargePicture[] = "图片框9";
inline constexpr char kOfflineNoticePicture[] = "标签10";
inline constexpr char kUpdateStateLabel[] = "是否_标签";
inline constexpr char kLocalVersionLabel[] = "样本_标签";
inline constexpr char kServerVersionLabel[] = "标签8";
inline constexpr char kProgramVersionLabel[] = "版本_标签";
inline constexpr char kManagementStateLabel[] = "透明标签11";
inline constexpr char kManagementLink[] = "超级链接框17";
inline constexpr char kSystemInfoTree[] = "树型框1";
inline constexpr char kStatisticsChart[] = "柱状图控件1";
inline constexpr char kHiddenHtmlView[] = "超文本浏览框1";
inline constexpr char kSearchBox[] = "编辑框4";
inline constexpr char kSearchButton[] = "图形按钮1";
inline constexpr char kIeSettingsLink[] = "超级链接框2";
inline constexpr char kZipControl[] = "ZIP压缩1";
inline constexpr char kPageScanTimer[] = "时钟1";
inline constexpr char kWatchdogKeeperTimer[] = "时钟2";
inline constexpr char kManagementTimeoutTimer[] = "时钟3";
inline constexpr char kNetworkStatusTimer[] = "时钟5";
inline constexpr char kSpareTimer[] = "时钟111";
inline constexpr char kTrayMenu[] = "右键菜单";
}  // namespace mw

// WatchdogWindow's controls, by role.
namespace wd {
inline constexpr char kRestartTimer[] = "时钟1";
}  // namespace wd

}  // namespace forms
