// The update flow of a guard on the headless desktop, with the machine's HTTP client
// fetching the package over https from nginx, and the package an archive that Info-ZIP
// made.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/posix/http_request_posix.h"
#include "shell/guard_world_test.h"
#include "shell/status.h"
#include "update/online_update.h"
#include "update/real/nginx_server_test.h"
#include "update/update_package_test.h"
#include "zip_fixtures.h"

namespace tav {
namespace {

using forms::kMainWindow;
namespace mw = forms::mw;

constexpr char kPackagePath[] = "/zgengxin/up.dat.zip";
constexpr std::uint32_t kUpdateMenuItem = 637618531;  // "程序在线更新"

class UpdateFromNginx : public ::testing::Test {
 protected:
  UpdateFromNginx() {
    const std::string trusted = nginx.certificate();
    g.w.objects.add(kHttpRequestProgId,
                    [trusted] { return px::make_http_request_posix(px::kMaxHttpAnswerBytes, trusted); });
    g.w.services.settings.download_host = nginx.host();
    g.configure();
    g.w.put_file("up.dat", testing::version_file("5.1"));
  }
  void SetUp() override { ASSERT_TRUE(nginx.running()); }
  std::string label(std::string_view control) const { return g.text(kMainWindow, control); }
  bool updater_started() const {
    const auto& started = g.w.processes.started();
    return std::find(started.begin(), started.end(), g.w.folder() + "\\tavupdate.exe") != started.end();
  }

  testing::NginxServer nginx{true};
  testing::GuardWorld g;
};

TEST_F(UpdateFromNginx, APackageOfInfoZipAnnouncesItsVersionAndTheUpdateStartsTheUpdater) {
  const std::string_view package = tavrin::embedded::infozip_stored_zip;  // two blocks
  nginx.put(kPackagePath, package);
  g.start();

  EXPECT_EQ(nginx.ranges(2), (std::vector<std::string>{"bytes=0-20479", "bytes=20480-40959"}));
  EXPECT_EQ(g.w.read_file("update\\temp\\up.dat.zip"), package);
  EXPECT_EQ(g.app->update.server_version, "5.2");
  EXPECT_EQ(g.w.files->file_length(g.w.folder() + "\\update\\data\\list.txt"), 21084);
  EXPECT_EQ(label(mw::kUpdateStateLabel), kNewVersionFound);

  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kUpdateMenuItem));
  EXPECT_EQ(nginx.ranges(4).back(), "bytes=20480-40959");  // fetched again from byte 0
  EXPECT_TRUE(updater_started());
  EXPECT_FALSE(g.w.gui.is_loaded(kMainWindow));
}

// The forms that other writers give the same package: a Zip64 one and one whose names
// Python flagged as UTF-8.
TEST_F(UpdateFromNginx, PackagesOfOtherFormsAnnounceTheirVersion) {
  for (const std::string_view package :
       {tavrin::embedded::infozip_forced_zip64_zip, tavrin::embedded::python_utf8_names_zip}) {
    testing::GuardWorld guard;
    guard.w.objects.add(kHttpRequestProgId, [this] {
      return px::make_http_request_posix(px::kMaxHttpAnswerBytes, nginx.certificate());
    });
    guard.w.services.settings.download_host = nginx.host();
    guard.configure();
    nginx.put(kPackagePath, package);
    guard.start();
    EXPECT_EQ(guard.app->update.server_version, "5.2");
  }
}

TEST_F(UpdateFromNginx, APackageThatDoesNotComeLeavesTheGuardRunning) {
  g.start();  // nothing published: 404
  EXPECT_NE(nginx.requests(1).front().find(" 404 "), std::string::npos);
  EXPECT_EQ(g.app->update.server_version, "");
  EXPECT_EQ(label(mw::kUpdateStateLabel), kServerUnreachable);
  const std::size_t mark = g.mark();

  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kUpdateMenuItem));
  EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{kNoServerMessage});
  EXPECT_FALSE(updater_started());
  EXPECT_TRUE(g.w.gui.is_loaded(kMainWindow));
}

}  // namespace
}  // namespace tav
