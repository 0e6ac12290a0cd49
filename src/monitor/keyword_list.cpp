#include "monitor/keyword_list.h"

#include <string>

#include "forms/forms.h"
#include "monitor/page_scan.h"
#include "monitor/pictures.h"
#include "runtime/ini.h"
#include "runtime/record_database.h"
#include "shell/app.h"
#include "shell/management.h"
#include "shell/modules.h"
#include "tools/url_blacklist.h"

namespace tav {

using forms::kMainWindow;
namespace mw = forms::mw;

namespace {

void set_picture(App& app, std::string_view control, const rt::Bytes& picture) {
  app.gui.set(kMainWindow, control, rt::Prop::Picture, rt::Variant(picture));
}

void switch_on(App& app) {
  rt::Gui& gui = app.gui;
  gui.set_text(kMainWindow, mw::kMonitorStateLabel, kMonitorOn);
  gui.append_text(kMainWindow, mw::kBlockLogBox, "监控系统被开启....\r\n");
  set_picture(app, mw::kUpdateStatusPicture, safe_badge_picture());
  gui.set_text(kMainWindow, mw::kMonitorToggleLink, "关闭实时监控");
  set_picture(app, mw::kMonitorPicture, online_shield_picture());
  gui.set(kMainWindow, mw::kMonitorStateLabel, rt::Prop::TextColour, kMonitorOnColour);
  load_keyword_list(app);
}

void switch_off(App& app) {
  rt::Gui& gui = app.gui;
  gui.set_text(kMainWindow, mw::kMonitorStateLabel, kMonitorOff);
  gui.set_text(kMainWindow, mw::kMonitorToggleLink, "开启实时监控");
  gui.append_text(kMainWindow, mw::kBlockLogBox, "监控系统被关闭....\r\n");
  set_picture(app, mw::kMonitorPicture, offline_shield_picture());
  set_picture(app, mw::kUpdateStatusPicture, danger_badge_picture());
  gui.set(kMainWindow, mw::kMonitorStateLabel, rt::Prop::TextColour, kMonitorOffColour);
  gui.set(kMainWindow, mw::kPageScanTimer, rt::Prop::TimerPeriod, std::int32_t{0});
}

// Field 1 of the keyword database's first record. The database is closed again at once:
// nothing needs it open between loads.
std::string read_keyword_database(App& app) {
  rt::RecordDatabase database;
  database.open(app.sv.files, app.sv.crypto, app.run_dir() + "\\IE78.edb",
                app.sv.settings.keyword_database_password);
  std::string text = database.field(1);
  database.close();
  return text;
}

// The blacklist entries joined by "\r\n". Empty entries at the start add nothing, since
// the first entry that is appended goes in alone.
std::string join_blacklist(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += "\r\n";
    joined += item;
  }
  return joined;
}

std::int32_t scan_period(App& app) {
  const std::string qd = rt::ini_read(app.sv.files, app.sv.system_text, app.run_dir() + "\\element\\stkfl.tvr", "hk", "qd");
  const std::int32_t period = rt::text_to_int(qd);
  // A strength never stored, or not a usable period, must not leave monitoring that
  // reports itself started with its timer stopped.
  return period > 0 ? period : kDefaultScanPeriodMs;
}

}  // namespace

void toggle_monitoring(App& app) {
  rt::Gui& gui = app.gui;
  if (gui.text(kMainWindow, mw::kMonitorStateLabel) == kMonitorOff) {
    switch_on(app);
    return;
  }
  if (app.management.management_state != kLocked) {
    if (gui.text(kMainWindow, mw::kMonitorStateLabel) == kMonitorOn) switch_off(app);
    return;
  }
  ask_password_for_unlock(app);
}

void toggle_monitoring_from_link(App& app) { toggle_monitoring(app); }

void load_keyword_list(App& app) {
  rt::Gui& gui = app.gui;
  gui.set_text(kMainWindow, mw::kKeywordBox, "");
  std::string keywords = read_keyword_database(app);
  gui.set_text(kMainWindow, mw::kKeywordBox, keywords);

  gui.set_text(kMainWindow, mw::kBlacklistStagingBox, "");
  app.monitor.blacklist_items = read_blacklist_file(app.sv.files, app.run_dir());
  const std::string staged = join_blacklist(app.monitor.blacklist_items);
  gui.set_text(kMainWindow, mw::kBlacklistStagingBox, staged);
  if (!staged.empty()) {
    // Also when the database gave nothing, so that the list then opens with an empty line.
    keywords += "\r\n" + staged;
    gui.set_text(kMainWindow, mw::kKeywordBox, keywords);
  }

  if (keywords.empty()) {
    gui.message_box("获取数据失败，请更新软件", rt::kMbOk);
    return;
  }
  gui.set(kMainWindow, mw::kPageScanTimer, rt::Prop::TimerPeriod, scan_period(app));
  gui.append_text(kMainWindow, mw::kBlockLogBox, "启动Tavrin监控系统.....\r\n");
}

void register_monitor_handlers(App& app) {
  add_handler(app, "toggle_monitoring", [&app] { toggle_monitoring(app); });
  add_handler(app, "toggle_monitoring_from_link", [&app] { toggle_monitoring_from_link(app); });
  add_handler(app, "scan_browser_pages", [&app] { scan_browser_pages(app); });
}

}  // namespace tav
