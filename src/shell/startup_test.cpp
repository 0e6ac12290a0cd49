#include "shell/startup.h"

#include <gtest/gtest.h>

#include "forms/forms.h"
#include "platform/headless/world.h"
#include "shell/app.h"
#include "shell/skin.h"

namespace {

using forms::kMainWindow;
namespace mw = forms::mw;

constexpr char kFirstRunMessage[] = "由于您是第一次使用，请先对Tavrin进行配置。";

int period(hl::World& w, std::string_view timer) {
  return w.gui.get(kMainWindow, timer, rt::Prop::TimerPeriod).to_int();
}

class StartupTest : public ::testing::Test {
 protected:
  void configure() { world.registry.write(tav::kPasswordKey, tav::kPasswordValue, "stored"); }
  void start() {
    app = std::make_unique<tav::App>(world.services);
    world.gui.load_window(forms::main_window(), false);
  }

  hl::World world;
  std::unique_ptr<tav::App> app;
};

TEST_F(StartupTest, SecondInstanceRestoresTheFirstAndTouchesNothing) {
  const rt::WindowHandle first = world.desktop.add_window("SomeClass", tav::kMainTitle);
  world.put_file("SkinH_EL.dll", "kept");
  configure();
  const std::size_t registry_writes = world.registry.journal().size();

  start();

  EXPECT_EQ(world.gui.exit_code(), 0);
  EXPECT_EQ(world.desktop.restored(), std::vector<rt::WindowHandle>{first});
  EXPECT_TRUE(world.has_file("SkinH_EL.dll"));
  EXPECT_EQ(world.registry.journal().size(), registry_writes);
  EXPECT_TRUE(world.tray.calls().empty());
  EXPECT_TRUE(world.libraries.calls().empty());
  EXPECT_EQ(world.read_file("SkinH_EL.dll"), "kept");
  EXPECT_TRUE(world.gui.message_boxes().empty());
  for (const char* timer : {mw::kPageScanTimer, mw::kWatchdogKeeperTimer, mw::kNetworkStatusTimer,
                            mw::kSpareTimer, mw::kManagementTimeoutTimer})
    EXPECT_EQ(period(world, timer), 0) << timer;
  EXPECT_EQ(world.gui.run_message_loop(), 0);
}

TEST_F(StartupTest, ATitleThatDiffersInOneCharacterIsNoInstance) {
  world.desktop.add_window("SomeClass", "Tavrinnet 5.9");
  configure();
  start();
  EXPECT_FALSE(world.gui.exit_code().has_value());
  EXPECT_TRUE(world.desktop.restored().empty());
  EXPECT_EQ(world.gui.text(kMainWindow, {}), tav::kMainTitle);
}

TEST_F(StartupTest, FirstRunShowsTheMessageOpensConfigAndStartsNoTimer) {
  start();

  ASSERT_EQ(world.gui.message_boxes().size(), 1u);
  EXPECT_EQ(world.gui.message_boxes()[0].text, kFirstRunMessage);
  EXPECT_EQ(world.gui.message_boxes()[0].flags, rt::kMbOk);
  EXPECT_TRUE(world.gui.is_loaded(forms::kConfigWindow));
  EXPECT_FALSE(world.gui.is_modal(forms::kConfigWindow));
  for (const char* timer : {mw::kPageScanTimer, mw::kWatchdogKeeperTimer, mw::kNetworkStatusTimer,
                            mw::kSpareTimer, mw::kManagementTimeoutTimer})
    EXPECT_EQ(period(world, timer), 0) << timer;
  EXPECT_FALSE(world.gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool());
}

TEST_F(StartupTest, ConfiguredStartRunsTheTimersAndHidesTheWindow) {
  configure();
  start();

  EXPECT_TRUE(world.gui.message_boxes().empty() ||
              world.gui.message_boxes()[0].text != kFirstRunMessage);
  EXPECT_FALSE(world.gui.is_loaded(forms::kConfigWindow));
  EXPECT_EQ(period(world, mw::kWatchdogKeeperTimer), 10000);
  EXPECT_EQ(period(world, mw::kNetworkStatusTimer), 30000);
  EXPECT_EQ(period(world, mw::kSpareTimer), 1000);
  EXPECT_FALSE(world.gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool());
  EXPECT_EQ(world.gui.get(kMainWindow, {}, rt::Prop::Placement).to_int(), 2);
  EXPECT_EQ(world.gui.get(kMainWindow, {}, rt::Prop::Translucency).to_int(), 230);
  EXPECT_EQ(world.gui.text(kMainWindow, {}), tav::kMainTitle);
}

TEST_F(StartupTest, EveryStartWritesTheSkinLibraryAnewAndBindsSkinOneWithAero) {
  world.put_file("SkinH_EL.dll", "old");
  configure();
  start();
  EXPECT_EQ(world.read_file("SkinH_EL.dll"), tav::skin_library_bytes());
  const auto& calls = world.libraries.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].library, world.folder() + "\\SkinH_EL.dll");
  EXPECT_EQ(calls[0].export_name, "SkinH_AttachRes");
  ASSERT_FALSE(calls[0].arguments.empty());
  EXPECT_EQ(calls[0].arguments[0].bytes, tav::stored_skins()[0]);
  EXPECT_EQ(calls[1].library, world.folder() + "\\SkinH_EL.dll");
  EXPECT_EQ(calls[1].export_name, "SkinH_SetAero");
}

TEST_F(StartupTest, StartupGoesOnWhenTheSkinLibraryCannotBeLoaded) {
  // A folder of the library's name can be neither deleted as a file nor written over.
  world.files->create_folder(world.folder() + "\\SkinH_EL.dll");
  configure();
  start();
  EXPECT_TRUE(world.libraries.calls().empty());
  EXPECT_FALSE(world.tray.calls().empty());
  EXPECT_EQ(period(world, mw::kWatchdogKeeperTimer), 10000);
  EXPECT_FALSE(world.gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool());
}

TEST_F(StartupTest, StartupRegistersAQuotedRunEntry) {
  configure();
  start();
  EXPECT_EQ(world.registry.read(tav::kRunKey, tav::kRunValue),
            "\"" + world.folder() + "\\Tavrins.exe\"");
}

TEST_F(StartupTest, StatisticsPanelShowsBothBarsAndTheLocalPage) {
  start();  // the panel is filled whether or not the program is configured
  const auto bars = world.gui.chart_bars(kMainWindow, mw::kStatisticsChart);
  ASSERT_EQ(bars.count(1), 1u);
  ASSERT_EQ(bars.count(2), 1u);
  EXPECT_EQ(bars.at(1), std::make_pair(std::string("国外数据"), 11253.0));
  EXPECT_EQ(bars.at(2), std::make_pair(std::string("其它数据"), 13630.0));
  EXPECT_EQ(world.gui.get(kMainWindow, mw::kHiddenHtmlView, rt::Prop::HtmlAddress).to_text(),
            world.folder() + "\\fw.html");
}

TEST_F(StartupTest, CloseBoxOnlyHidesTheWindow) {
  configure();
  start();
  world.gui.set(kMainWindow, {}, rt::Prop::Visible, true);

  world.gui.press_close_box(kMainWindow);

  EXPECT_TRUE(world.gui.is_loaded(kMainWindow));
  EXPECT_FALSE(world.gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool());
  EXPECT_EQ(period(world, mw::kWatchdogKeeperTimer), 10000);
}

TEST_F(StartupTest, SessionEndLetsTheCloseEndTheProgram) {
  configure();
  start();
  const rt::WindowHandle main = world.gui.window_handle(kMainWindow);

  world.desktop.send_message(main, rt::kWmQueryEndSession, 0, 0);
  world.gui.press_close_box(kMainWindow);

  EXPECT_FALSE(world.gui.is_loaded(kMainWindow));
  EXPECT_EQ(world.gui.run_message_loop(), 0);
}

TEST_F(StartupTest, CancelledSessionEndGoesBackToHiding) {
  configure();
  start();
  const rt::WindowHandle main = world.gui.window_handle(kMainWindow);

  world.desktop.send_message(main, rt::kWmQueryEndSession, 0, 0);
  world.desktop.send_message(main, rt::kWmEndSession, 0, 0);  // wParam FALSE: cancelled
  world.gui.press_close_box(kMainWindow);

  EXPECT_TRUE(world.gui.is_loaded(kMainWindow));
  EXPECT_FALSE(world.gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool());
}

TEST_F(StartupTest, SessionEndWatcherPassesEveryMessageOn) {
  configure();
  start();
  const rt::WindowHandle main = world.gui.window_handle(kMainWindow);
  // The watcher sits in the chain in front of the runtime's own procedure.
  EXPECT_GE(world.desktop.procedure_depth(main), 2);
  world.desktop.send_message(main, rt::kWmQueryEndSession, 0, 0);
  EXPECT_EQ(app->shell.session_ending, 1);
}

}  // namespace

namespace {

TEST_F(StartupTest, TheLibraryObjectsLiveWithTheApplication) {
  start();
  EXPECT_EQ(app->library.md5_digest.digest_hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(app->library.converter.base64_encode("abc"), "YWJj");
}

}  // namespace
