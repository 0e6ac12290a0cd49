#include "update/online_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "shell/guard_world_test.h"
#include "shell/status.h"
#include "update/scripted_http_test.h"
#include "update/update_package_test.h"

namespace tav {
namespace {

using forms::kMainWindow;
namespace mw = forms::mw;
using testing::GuardWorld;
using testing::ScriptedHttpServer;

constexpr char kPackageUrl[] = "https://down.tavrin.example/zgengxin/up.dat.zip";
constexpr std::uint32_t kUpdateMenuItem = 637618531;      // "程序在线更新"
constexpr std::uint32_t kTrayUpdateMenuItem = 637601313;  // "程序在线升级"

// A configured guard whose download host serves a package.
struct UpdateWorld {
  UpdateWorld() {
    server.install(g.w.objects);
    g.configure();
  }
  void publish(const std::string& version) { server.put(kPackageUrl, testing::update_package(version)); }
  void set_local_version(const std::string& version) { g.w.put_file("up.dat", testing::version_file(version)); }
  std::string label(std::string_view control) const { return g.text(kMainWindow, control); }
  int downloads_from_zero() const {
    const auto ranges = server.ranges();
    return static_cast<int>(std::count(ranges.begin(), ranges.end(), "bytes=0-20479"));
  }
  std::string updater() const { return g.w.folder() + "\\tavupdate.exe"; }
  bool updater_started() const {
    const auto& started = g.w.processes.started();
    return std::find(started.begin(), started.end(), updater()) != started.end();
  }

  GuardWorld g;
  ScriptedHttpServer server{g.w.clock};
};

TEST(OnlineUpdateTest, StartUpFetchesThePackageFreshInBlocksAndShowsBothVersions) {
  UpdateWorld u;
  u.publish("5.1");
  u.set_local_version("5.10");
  u.g.w.put_file("update\\left-over.txt", "from an earlier run");
  u.g.start();

  EXPECT_EQ(u.server.ranges(),
            (std::vector<std::string>{"bytes=0-20479", "bytes=20480-40959", "bytes=40960-61439"}));
  for (const auto& request : u.server.requests()) EXPECT_EQ(request.url, kPackageUrl);
  EXPECT_EQ(u.g.w.read_file("update\\temp\\up.dat.zip"), testing::update_package("5.1"));
  EXPECT_FALSE(u.g.w.has_file("update\\left-over.txt"));
  EXPECT_EQ(u.g.w.read_file("update\\data\\filler.bin"), std::string(50000, 'f'));
  EXPECT_EQ(u.label(mw::kLocalVersionLabel), "5.10");
  EXPECT_EQ(u.label(mw::kServerVersionLabel), "5.1");
  EXPECT_EQ(u.g.app->update.server_version, "5.1");
}

TEST(OnlineUpdateTest, AnOfflineStartUnpacksThePackageAnEarlierDownloadLeft) {
  UpdateWorld u;
  u.g.w.network.set_probe_answer(-1);
  u.set_local_version("5.1");
  u.g.w.put_file("update\\temp\\up.dat.zip", testing::update_package("4.0"));
  u.g.start();

  EXPECT_TRUE(u.server.requests().empty());
  EXPECT_EQ(u.g.app->update.server_version, "4.0");
  EXPECT_EQ(u.label(mw::kLocalVersionLabel), "5.1");
  EXPECT_EQ(u.g.w.network.probes().front(), (std::pair<std::string, int>{"www.example.com", 8000}));
}

TEST(OnlineUpdateTest, ADownloadThatFailsLeavesTheServerVersionEmpty) {
  UpdateWorld u;  // nothing published: every request answers 404
  u.set_local_version("5.1");
  u.g.start();
  EXPECT_EQ(u.server.requests().size(), 1u);
  EXPECT_EQ(u.g.app->update.server_version, "");
  // Unknown, and shown as the server being out of reach.
  EXPECT_EQ(u.label(mw::kServerVersionLabel), kServerUnreachable);
}

TEST(OnlineUpdateTest, TheUsersUpdateRefusesOrStartsTheUpdater) {
  struct Case {
    const char* what;
    std::optional<std::string> local;
    std::optional<std::string> package;  // what the download host serves; nothing: 404
    bool offline_at_start;
    bool updater_missing;
    std::optional<std::string> message;
    std::string server_version;  // as the package announces it
  };
  const std::string damaged = testing::update_package("5.2").substr(0, 30000);
  const std::vector<Case> cases{
      {"equal versions", "5.1", testing::update_package("5.1"), false, false, kUpToDateMessage, "5.1"},
      {"5.1 beside 5.10", "5.10", testing::update_package("5.1"), false, false, std::nullopt, "5.1"},
      {"an older server version", "5.2", testing::update_package("5.1"), false, false, std::nullopt, "5.1"},
      {"no local version file", std::nullopt, testing::update_package("5.2"), false, false, std::nullopt, "5.2"},
      {"offline at the last check", "5.1", testing::update_package("5.2"), true, false, kNoServerMessage, "5.2"},
      // An unknown server version is no new version: the guard keeps running.
      {"online, download failed", "5.1", std::nullopt, false, false, kNoServerMessage, ""},
      {"online, download failed, no local version", std::nullopt, std::nullopt, false, false, kNoServerMessage, ""},
      {"online, package damaged", "5.1", damaged, false, false, kNoServerMessage, ""},
      {"an updater that cannot be started", "5.1", testing::update_package("5.2"), false, true, kNoServerMessage,
       "5.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpdateWorld u;
    if (c.package) u.server.put(kPackageUrl, *c.package);
    if (c.local) u.set_local_version(*c.local);
    if (c.offline_at_start) u.g.w.network.set_probe_answer(-1);
    if (c.updater_missing) u.g.w.processes.add_missing_program(u.updater());
    u.g.start();
    u.g.w.network.set_probe_answer(20);
    const std::size_t mark = u.g.mark();
    const int downloads = u.downloads_from_zero();
    const rt::WindowHandle main = u.g.main_window();

    ASSERT_TRUE(u.g.w.gui.choose_menu_item(kMainWindow, kUpdateMenuItem));

    // Every update fetches the package again, even when it then refuses.
    EXPECT_EQ(u.downloads_from_zero(), downloads + 1);
    EXPECT_EQ(u.g.app->update.server_version, c.server_version);
    if (c.message) {
      EXPECT_EQ(u.g.messages_since(mark), std::vector<std::string>{*c.message});
      EXPECT_FALSE(u.updater_started());
      EXPECT_TRUE(u.g.w.gui.is_loaded(kMainWindow));
      EXPECT_TRUE(u.g.w.tray.has_icon(main, 1));
    } else {
      EXPECT_TRUE(u.g.messages_since(mark).empty());
      EXPECT_EQ(u.g.w.processes.started().back(), u.updater());
      EXPECT_FALSE(u.g.w.gui.is_loaded(kMainWindow));
      EXPECT_FALSE(u.g.w.tray.has_icon(main, 1));
      EXPECT_TRUE(u.g.w.processes.ended().empty());  // the watchdog keeps running
      EXPECT_EQ(u.g.w.gui.run_message_loop(), 0);
    }
  }
}

TEST(OnlineUpdateTest, TheMenuTheTrayMenuAndTheUpdatePictureEachRunTheUpdate) {
  UpdateWorld u;
  u.publish("5.1");
  u.set_local_version("5.1");
  u.g.start();
  const std::size_t mark = u.g.mark();

  ASSERT_TRUE(u.g.w.gui.choose_menu_item(kMainWindow, kUpdateMenuItem));
  ASSERT_TRUE(u.g.w.gui.choose_menu_item(kMainWindow, kTrayUpdateMenuItem));
  ASSERT_TRUE(u.g.w.gui.left_press(kMainWindow, mw::kUpdateStatusPicture));

  EXPECT_EQ(u.g.messages_since(mark), std::vector<std::string>(3, kUpToDateMessage));
  EXPECT_EQ(u.downloads_from_zero(), 4);  // the start and three updates, each from byte 0
}

}  // namespace
}  // namespace tav
