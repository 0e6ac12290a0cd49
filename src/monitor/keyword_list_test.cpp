#include "monitor/keyword_list.h"

#include <gtest/gtest.h>

#include <optional>

#include "monitor/monitor_test_fixture.h"
#include "monitor/pictures.h"
#include "shell/management.h"

namespace tav {
namespace {

namespace mw = forms::mw;

constexpr char kStartLine[] = "启动Tavrin监控系统.....\r\n";
constexpr char kNoDataMessage[] = "获取数据失败，请更新软件";

struct LoadCase {
  const char* what;
  std::optional<std::string> database;  // nothing: no database file
  std::optional<std::string> blacklist;  // nothing: no blacklist file
  std::optional<std::string> qd;         // nothing: no settings file
  const char* keywords;                  // keyword_box afterwards
  int period;                            // page_scan_timer afterwards (it was 777)
  bool started;                          // the start line was logged, without a message
  bool wrong_password = false;
};

TEST(LoadKeywordListTest, BuildsTheListAndThePeriod) {
  const LoadCase cases[] = {
      {"database lines, then blacklist entries", "a\r\nb", "x*y*", "2500", "a\r\nb\r\nx\r\ny", 2500, true},
      {"empty database field: the list opens with an empty line", "", "x*", "1000", "\r\nx", 1000, true},
      {"wrong database password reads as empty", "secret", "x*", "4500", "\r\nx", 4500, true, true},
      {"empty items at the start and inside the blacklist", "a", "**x**y*", "1000",
       "a\r\nx\r\n\r\ny", 1000, true},
      {"blacklist without final separator", "a", "x*y", "1000", "a\r\nx\r\ny", 1000, true},
      {"only empty blacklist items add nothing", "a", "***", "1000", "a", 1000, true},
      // A hand-edited file's line breaks are neither keywords nor parts of keywords.
      {"line break after the last separator", "a", "x*y*\r\n", "1000", "a\r\nx\r\ny", 1000, true},
      {"entries parted by bare line feeds", "a", "x*\ny*\n", "1000", "a\r\nx\r\ny", 1000, true},
      {"blanks only are no entry", "a", "x* \t*", "1000", "a\r\nx", 1000, true},
      {"fraction truncated", "a", std::nullopt, "2500.9", "a", 2500, true},
      // A strength that gives no usable period must not leave the started monitor idle.
      {"qd missing", "a", std::nullopt, std::nullopt, "a", kDefaultScanPeriodMs, true},
      {"qd not a number", "a", std::nullopt, "abc", "a", kDefaultScanPeriodMs, true},
      {"qd zero", "a", std::nullopt, "0", "a", kDefaultScanPeriodMs, true},
      {"qd negative", "a", std::nullopt, "-5", "a", kDefaultScanPeriodMs, true},
      {"no database, blacklist only", std::nullopt, "x*", "1000", "\r\nx", 1000, true},
      {"nothing at all", std::nullopt, std::nullopt, "1000", "", 777, false},
      {"empty database, empty blacklist file", "", "", "1000", "", 777, false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindowMachine m;
    if (c.database) m.put_database(*c.database, c.wrong_password ? "another" : "wqpv80247");
    if (c.blacklist) m.put_blacklist(*c.blacklist);
    if (c.qd) m.put_strength(*c.qd);
    m.world.gui.set(forms::kMainWindow, mw::kPageScanTimer, rt::Prop::TimerPeriod, std::int32_t{777});
    const std::size_t boxes_before = m.world.gui.message_boxes().size();

    load_keyword_list(m.app);

    EXPECT_EQ(m.text(mw::kKeywordBox), c.keywords);
    EXPECT_EQ(m.scan_period(), c.period);
    const std::string log = m.text(mw::kBlockLogBox);
    const auto& boxes = m.world.gui.message_boxes();
    if (c.started) {
      EXPECT_EQ(log, kStartLine);
      EXPECT_EQ(boxes.size(), boxes_before);
    } else {
      EXPECT_EQ(log, "");
      ASSERT_EQ(boxes.size(), boxes_before + 1);
      EXPECT_EQ(boxes.back().text, kNoDataMessage);
      EXPECT_EQ(boxes.back().flags, rt::kMbOk);
    }
  }
}

TEST(LoadKeywordListTest, KeepsTheBlacklistItemsAndReplacesThemOnTheNextLoad) {
  MainWindowMachine m;
  m.put_blacklist("x**y*");
  load_keyword_list(m.app);
  EXPECT_EQ(m.app.monitor.blacklist_items, (std::vector<std::string>{"x", "", "y"}));
  EXPECT_EQ(m.text(mw::kBlacklistStagingBox), "x\r\n\r\ny");
  m.put_blacklist("z*");
  load_keyword_list(m.app);
  EXPECT_EQ(m.app.monitor.blacklist_items, (std::vector<std::string>{"z"}));
  EXPECT_EQ(m.text(mw::kKeywordBox), "\r\nz");
}

struct ToggleCase {
  const char* caption;     // monitor_state_label before
  const char* management;  // management_state
  enum { kOn, kOff, kPrompt, kNothing } outcome;
};

TEST(ToggleMonitoringTest, FollowsTheCaptionAndTheManagementState) {
  const ToggleCase cases[] = {
      {kMonitorOff, kLocked, ToggleCase::kOn},  // switching on never asks
      {kMonitorOff, kUnlocked, ToggleCase::kOn},
      {kMonitorOn, kUnlocked, ToggleCase::kOff},
      {kMonitorOn, kLocked, ToggleCase::kPrompt},
      {"", kLocked, ToggleCase::kPrompt},
      {"", kUnlocked, ToggleCase::kNothing},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " / " + c.management);
    MainWindowMachine m;
    m.put_database("a");
    m.put_strength("1000");
    m.set_text(mw::kMonitorStateLabel, c.caption);
    m.world.gui.set(forms::kMainWindow, mw::kPageScanTimer, rt::Prop::TimerPeriod, std::int32_t{4500});
    m.app.management.management_state = c.management;
    m.app.management.pending_operation = "";
    const std::string link_before = m.text(mw::kMonitorToggleLink);

    toggle_monitoring(m.app);

    const auto colour = m.property(mw::kMonitorStateLabel, rt::Prop::TextColour).to_int();
    const auto monitor_picture = m.property(mw::kMonitorPicture, rt::Prop::Picture).to_text();
    const auto update_picture = m.property(mw::kUpdateStatusPicture, rt::Prop::Picture).to_text();
    switch (c.outcome) {
      case ToggleCase::kOn:
        EXPECT_EQ(m.text(mw::kMonitorStateLabel), kMonitorOn);
        EXPECT_EQ(m.text(mw::kMonitorToggleLink), "关闭实时监控");
        EXPECT_EQ(m.text(mw::kBlockLogBox), std::string("监控系统被开启....\r\n") + kStartLine);
        EXPECT_EQ(update_picture, safe_badge_picture());
        EXPECT_EQ(monitor_picture, online_shield_picture());
        EXPECT_EQ(colour, kMonitorOnColour);
        EXPECT_EQ(m.text(mw::kKeywordBox), "a");
        EXPECT_EQ(m.scan_period(), 1000);
        break;
      case ToggleCase::kOff:
        EXPECT_EQ(m.text(mw::kMonitorStateLabel), kMonitorOff);
        EXPECT_EQ(m.text(mw::kMonitorToggleLink), "开启实时监控");
        EXPECT_EQ(m.text(mw::kBlockLogBox), "监控系统被关闭....\r\n");
        EXPECT_EQ(update_picture, danger_badge_picture());
        EXPECT_EQ(monitor_picture, offline_shield_picture());
        EXPECT_EQ(colour, kMonitorOffColour);
        EXPECT_EQ(m.scan_period(), 0);
        break;
      case ToggleCase::kPrompt:
      case ToggleCase::kNothing:
        EXPECT_EQ(m.app.management.pending_operation,
                  c.outcome == ToggleCase::kPrompt ? kOperationUnlock : "");
        EXPECT_EQ(m.text(mw::kMonitorStateLabel), c.caption);
        EXPECT_EQ(m.text(mw::kMonitorToggleLink), link_before);
        EXPECT_EQ(m.text(mw::kBlockLogBox), "");
        EXPECT_EQ(m.scan_period(), 4500);
        break;
    }
  }
}

TEST_F(MonitorFixture, TheLinkAndTheTrayMenuItemSwitch) {
  put_database("a");
  put_strength("1000");
  app.management.management_state = kUnlocked;
  world.gui.set(forms::kMainWindow, {}, rt::Prop::Visible, true);
  set_text(mw::kMonitorStateLabel, kMonitorOn);

  EXPECT_TRUE(world.gui.left_press(forms::kMainWindow, mw::kMonitorToggleLink));
  EXPECT_EQ(text(mw::kMonitorStateLabel), kMonitorOff);
  EXPECT_TRUE(world.gui.choose_menu_item(forms::kMainWindow, 637601309));
  EXPECT_EQ(text(mw::kMonitorStateLabel), kMonitorOn);
  EXPECT_EQ(scan_period(), 1000);
}

}  // namespace
}  // namespace tav
