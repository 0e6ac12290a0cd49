#include "shell/status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/forms.h"
#include "monitor/pictures.h"
#include "shell/guard_world_test.h"
#include "update/scripted_http_test.h"
#include "update/update_package_test.h"

namespace tav {
namespace {

using forms::kDesktopSearchWindow;
using forms::kMainWindow;
namespace mw = forms::mw;

constexpr char kPackageUrl[] = "https://down.tavrin.example/zgengxin/up.dat.zip";
constexpr int kTickMs = 30000;

class StatusTest : public ::testing::Test {
 protected:
  StatusTest() {
    server.install(g.w.objects);
    g.configure();
    g.w.put_file("up.dat", testing::version_file("5.1"));
  }
  void start(bool online, const std::string& server_version) {
    server.put(kPackageUrl, testing::update_package(server_version));
    g.w.network.set_probe_answer(online ? 20 : -1);
    g.start();
  }
  void tick(bool online) {
    g.w.network.set_probe_answer(online ? 20 : -1);
    g.w.clock.advance(kTickMs);
  }
  std::string text(std::string_view control) const { return g.text(kMainWindow, control); }
  int colour(std::string_view control) const {
    return g.w.gui.get(kMainWindow, control, rt::Prop::TextColour).to_int();
  }
  bool visible(std::string_view control) const {
    return g.w.gui.get(kMainWindow, control, rt::Prop::Visible).to_bool();
  }
  std::string picture(std::string_view control) const {
    return g.w.gui.get(kMainWindow, control, rt::Prop::Picture).to_text();
  }
  // The status lines of the block log, in order; the monitor's own lines are left out.
  std::vector<std::string> status_lines() const {
    std::vector<std::string> out;
    for (const std::string& line : rt::split_text(g.block_log(), "\r\n"))
      if (line.find("网络") != std::string::npos || line.find("服务器") != std::string::npos) out.push_back(line);
    return out;
  }
  // Everything the status panel shows of the update state.
  std::vector<std::string> update_state() const {
    return {text(mw::kUpdateStateLabel), std::to_string(colour(mw::kUpdateStateLabel)),
            picture(mw::kUpdateStatusPicture), visible(mw::kUpdateStatusPicture) ? "shown" : "hidden",
            text(mw::kServerVersionLabel)};
  }

  testing::GuardWorld g;
  testing::ScriptedHttpServer server{g.w.clock};
};

TEST_F(StatusTest, AnOfflineStartShowsTheFailureInRed) {
  start(false, "5.1");

  EXPECT_EQ(status_lines(), (std::vector<std::string>{"网络连接失败......", "连接到服务器失败......"}));
  EXPECT_EQ(text(mw::kConnectionStateLabel), kConnectionFailed);
  EXPECT_EQ(colour(mw::kConnectionStateLabel), 255);
  EXPECT_EQ(text(mw::kUpdateStateLabel), "网络连接失败.....");
  EXPECT_EQ(text(mw::kServerVersionLabel), "网络连接失败.....");
  EXPECT_EQ(colour(mw::kUpdateStateLabel), 255);
  EXPECT_TRUE(visible(mw::kOfflineNoticePicture));
  EXPECT_EQ(picture(mw::kConnectionPicture), offline_shield_picture());
  EXPECT_FALSE(g.w.gui.is_loaded(kDesktopSearchWindow));
}

TEST_F(StatusTest, AnOnlineStartWithEqualVersionsKeepsTheUpdateLabelOfTheForm) {
  const rt::WindowHandle progman = g.w.desktop.add_window("Progman", "Program Manager");
  start(true, "5.1");

  EXPECT_EQ(status_lines(), std::vector<std::string>{"网络连接成功......"});
  EXPECT_EQ(text(mw::kConnectionStateLabel), kConnectionOk);
  EXPECT_EQ(colour(mw::kConnectionStateLabel), 0x8000);
  EXPECT_FALSE(visible(mw::kOfflineNoticePicture));
  EXPECT_EQ(picture(mw::kConnectionPicture), online_shield_picture());
  EXPECT_EQ(text(mw::kUpdateStateLabel), kUpToDate);
  // The form's colour: that of a label no code touches.
  EXPECT_EQ(colour(mw::kUpdateStateLabel), colour(mw::kProgramVersionLabel));

  // The search widget, at the top of the desktop and 260 pixels from its right edge.
  ASSERT_TRUE(g.w.gui.is_loaded(kDesktopSearchWindow));
  const rt::WindowHandle widget = g.w.gui.window_handle(kDesktopSearchWindow);
  EXPECT_EQ(g.w.desktop.parent(widget), progman);
  EXPECT_EQ(g.w.gui.get(kDesktopSearchWindow, {}, rt::Prop::Left).to_int(), 1280 - 260);
  EXPECT_EQ(g.w.gui.get(kDesktopSearchWindow, {}, rt::Prop::Top).to_int(), 0);
  EXPECT_EQ(g.w.desktop.translucency(widget), 130);
  EXPECT_EQ(g.w.gui.get(kDesktopSearchWindow, forms::dsw::kSearchView, rt::Prop::HtmlAddress).to_text(),
            "http://search.portal.example/tb.q?cid=");
}

TEST_F(StatusTest, ANewServerVersionStaysAnnouncedThroughLaterTicks) {
  start(true, "5.2");

  EXPECT_EQ(status_lines(), (std::vector<std::string>{"网络连接成功......", "发现服务器有新版本，请立即更新......"}));
  // The badge keeps the visibility of the form, which shows it.
  const std::vector<std::string> announced{kNewVersionFound, "255", warning_badge_picture(), "shown", "5.2"};
  EXPECT_EQ(update_state(), announced);

  tick(true);
  EXPECT_EQ(update_state(), announced);
  tick(false);
  EXPECT_EQ(update_state(), announced);
  tick(true);
  EXPECT_EQ(update_state(), announced);
  EXPECT_EQ(status_lines().size(), 2u);  // ticks write no log lines
}

// A package that did not come, or came damaged, leaves the server's version unknown: shown
// as the server being out of reach, never as a new version.
TEST(StatusUnknownVersionTest, AnOnlineStartWithoutAReadablePackageShowsTheServerOutOfReach) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "a damaged package" : "no package");
    testing::GuardWorld world;
    testing::ScriptedHttpServer host{world.w.clock};
    host.install(world.w.objects);
    world.configure();
    world.w.put_file("up.dat", testing::version_file("5.1"));
    if (damaged) host.put(kPackageUrl, testing::update_package("5.2").substr(0, 30000));
    world.start();
    const auto text_of = [&world](std::string_view control) { return world.text(kMainWindow, control); };
    const auto get = [&world](std::string_view control, rt::Prop prop) { return world.w.gui.get(kMainWindow, control, prop); };

    EXPECT_EQ(text_of(mw::kConnectionStateLabel), kConnectionOk);
    EXPECT_EQ(text_of(mw::kUpdateStateLabel), "网络连接失败.....");
    EXPECT_EQ(text_of(mw::kServerVersionLabel), "网络连接失败.....");
    EXPECT_EQ(get(mw::kUpdateStateLabel, rt::Prop::TextColour).to_int(), 255);
    EXPECT_NE(get(mw::kUpdateStatusPicture, rt::Prop::Picture).to_text(), warning_badge_picture());
    EXPECT_TRUE(get(mw::kUpdateStatusPicture, rt::Prop::Visible).to_bool());
    const std::string log = world.block_log();
    EXPECT_NE(log.find("网络连接成功......\r\n连接到服务器失败......\r\n"), std::string::npos);
    EXPECT_EQ(log.find("发现服务器有新版本"), std::string::npos);
  }
}

TEST_F(StatusTest, TheFirstOnlineTickAfterAnOfflineStartFetchesThePackageAndResetsTheUpdateState) {
  start(false, "5.2");
  EXPECT_TRUE(server.requests().empty());
  g.w.put_file("up.dat", testing::version_file("5.3"));
  const std::size_t tray_calls = g.w.tray.calls().size();

  tick(true);

  EXPECT_EQ(server.ranges().front(), "bytes=0-20479");
  EXPECT_TRUE(g.w.has_file("update\\temp\\up.dat.zip"));
  EXPECT_EQ(text(mw::kLocalVersionLabel), "5.3");
  // Fetched, not unpacked: the versions are not compared again.
  EXPECT_EQ(update_state(), (std::vector<std::string>{kUpToDate, std::to_string(0x808080), safe_badge_picture(),
                                                      "hidden", "网络连接失败....."}));
  EXPECT_EQ(picture(mw::kConnectionLargePicture), online_status_picture());
  EXPECT_TRUE(g.w.gui.is_loaded(kDesktopSearchWindow));
  // The tray icon, installed already, gets its image and tip again.
  ASSERT_EQ(g.w.tray.calls().size(), tray_calls + 2);
  for (std::size_t i = tray_calls; i < tray_calls + 2; ++i) EXPECT_EQ(g.w.tray.calls()[i].message, kNimModify);
  EXPECT_EQ(record_text(unmarshal_tray_record(g.w.tray.calls().back().block).szTip), kTrayTip);

  const std::size_t requests = server.requests().size();
  const std::vector<std::string> reset = update_state();
  tick(true);
  EXPECT_EQ(server.requests().size(), requests);
  EXPECT_EQ(update_state(), reset);
  EXPECT_EQ(g.w.tray.calls().size(), tray_calls + 2);
}

TEST_F(StatusTest, AnOfflineTickChangesOnlyTheConnectionDisplay) {
  start(true, "5.1");
  const std::vector<std::string> before = update_state();
  const std::string log = g.block_log();

  tick(false);

  EXPECT_EQ(text(mw::kConnectionStateLabel), kConnectionFailed);
  EXPECT_EQ(colour(mw::kConnectionStateLabel), 255);
  EXPECT_EQ(picture(mw::kConnectionLargePicture), offline_status_picture());
  EXPECT_EQ(picture(mw::kConnectionPicture), offline_shield_picture());
  EXPECT_TRUE(visible(mw::kOfflineNoticePicture));
  EXPECT_EQ(update_state(), before);
  EXPECT_EQ(g.block_log(), log);
}

TEST_F(StatusTest, TheWidgetOpensOnceAndAgainOnlyAfterItWasClosed) {
  g.w.gui.set_screen_width_for_testing(1024);
  start(true, "5.1");  // no program manager: the widget stays a top-level window
  const rt::WindowHandle widget = g.w.gui.window_handle(kDesktopSearchWindow);
  EXPECT_EQ(g.w.gui.get(kDesktopSearchWindow, {}, rt::Prop::Left).to_int(), 764);
  EXPECT_EQ(g.w.desktop.parent(widget), 0u);

  g.w.gui.set_screen_width_for_testing(1600);
  tick(true);
  EXPECT_EQ(g.w.gui.window_handle(kDesktopSearchWindow), widget);
  EXPECT_EQ(g.w.gui.get(kDesktopSearchWindow, {}, rt::Prop::Left).to_int(), 764);

  g.w.gui.destroy_window(kDesktopSearchWindow);
  tick(false);
  EXPECT_FALSE(g.w.gui.is_loaded(kDesktopSearchWindow));
  tick(true);
  ASSERT_TRUE(g.w.gui.is_loaded(kDesktopSearchWindow));
  EXPECT_EQ(g.w.gui.get(kDesktopSearchWindow, {}, rt::Prop::Left).to_int(), 1600 - 260);
}

// Each picture is an image of its format and the size its control shows.
TEST(StatusPicturesTest, PicturesHaveTheirFormatsAndSizes) {
  struct Case {
    const char* name;
    const rt::Bytes& bytes;
    int width, height;
  };
  for (const Case& c : {Case{"warning", warning_badge_picture(), 48, 16},
                        Case{"online", online_status_picture(), 63, 61},
                        Case{"offline", offline_status_picture(), 63, 61}}) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 13u);
    EXPECT_EQ(c.bytes.substr(0, 6), "GIF89a");
    const auto u8 = [&c](std::size_t i) { return static_cast<unsigned char>(c.bytes[i]); };
    EXPECT_EQ(u8(6) | u8(7) << 8, c.width);
    EXPECT_EQ(u8(8) | u8(9) << 8, c.height);
    EXPECT_EQ(c.bytes.back(), ';');
  }
  EXPECT_NE(online_status_picture(), offline_status_picture());
}

}  // namespace
}  // namespace tav
