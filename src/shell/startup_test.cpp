#include "shell/startup.h"

#include <gtest/gtest.h>

#include "forms/forms.h"
#include "platform/headless/world.h"
#include "shell/app.h"
#include "shell/skin.h"
#include "shell/guard_world_test.h"
#include "update/range_downloader.h"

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
  bool config_open_during_the_message = true;
  world.gui.on_message_box([this, &config_open_during_the_message](const hl::MessageBoxRecord&) {
    config_open_during_the_message = world.gui.is_loaded(forms::kConfigWindow);
    return rt::kIdOk;
  });
  start();

  // The message is the only one, and ConfigWindow opens once it is closed.
  ASSERT_EQ(world.gui.message_boxes().size(), 1u);
  EXPECT_FALSE(config_open_during_the_message);
  EXPECT_EQ(world.gui.message_boxes()[0].text, kFirstRunMessage);
  EXPECT_EQ(world.gui.message_boxes()[0].flags, rt::kMbOk);
  EXPECT_TRUE(world.gui.is_loaded(forms::kConfigWindow));
  EXPECT_FALSE(world.gui.is_modal(forms::kConfigWindow));
  for (const char* timer : {mw::kPageScanTimer, mw::kWatchdogKeeperTimer, mw::kNetworkStatusTimer,
                            mw::kSpareTimer, mw::kManagementTimeoutTimer})
    EXPECT_EQ(period(world, timer), 0) << timer;
  EXPECT_FALSE(world.gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool());
}

TEST_F(StartupTest, AfterTheFirstRunSaveMainWindowComesUpRestored) {
  // The installed program folder holds the settings folder, which nothing creates.
  ASSERT_TRUE(world.files->create_folder(world.folder() + "/element"));
  start();
  ASSERT_TRUE(world.gui.is_loaded(forms::kConfigWindow));
  ASSERT_EQ(world.gui.get(kMainWindow, {}, rt::Prop::Placement).to_int(), 2);
  world.gui.type_text(forms::kConfigWindow, "编辑框1", "p");
  world.gui.type_text(forms::kConfigWindow, "编辑框2", "p");
  world.gui.set_text(forms::kConfigWindow, "编辑框7", "张三");
  ASSERT_TRUE(world.gui.click(forms::kConfigWindow, "按钮1"));
  ASSERT_FALSE(world.gui.is_loaded(forms::kConfigWindow));
  // Hiding left it minimised; the save's load shows it as a window, not as a stub.
  EXPECT_TRUE(world.gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool());
  EXPECT_EQ(world.gui.get(kMainWindow, {}, rt::Prop::Placement).to_int(), 0);
  EXPECT_EQ(world.gui.get(kMainWindow, {}, rt::Prop::Width).to_int(), forms::main_window().width);
}

TEST_F(StartupTest, ConfiguredStartRunsTheTimersAndHidesTheWindow) {
  configure();
  start();

  for (const hl::MessageBoxRecord& box : world.gui.message_boxes()) EXPECT_NE(box.text, kFirstRunMessage);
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

TEST_F(StartupTest, SessionEndLetsTheRuntimeCloseTheWindowAndEndTheProgram) {
  configure();
  start();
  const rt::WindowHandle main = world.gui.window_handle(kMainWindow);

  // Windows asks, then ends the session; the runtime closes the window on the end.
  EXPECT_NE(world.desktop.send_message(main, rt::kWmQueryEndSession, 0, 0), 0);
  EXPECT_TRUE(world.gui.is_loaded(kMainWindow));
  world.desktop.send_message(main, rt::kWmEndSession, 1, 0);

  EXPECT_FALSE(world.gui.is_loaded(kMainWindow));
  EXPECT_FALSE(world.tray.has_icon(main, 1));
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

TEST(SessionEndWatcher, PassesEveryMessageOnWithItsValuesAndAnswer) {
  tav::testing::GuardWorld g;
  g.configure();
  g.start();
  const rt::WindowHandle main = g.main_window();
  // Through the whole chain, the runtime's answer to the query comes back.
  EXPECT_EQ(g.w.desktop.send_message(main, rt::kWmQueryEndSession, 0, 0), 1);
  EXPECT_EQ(g.app->shell.session_ending, 1);
  g.app->shell.session_ending = 0;

  // Behind the watcher, the test's procedure answers 1000 more than the runtime does.
  std::vector<tav::testing::GuardWorld::Seen> seen;
  g.app->shell.main_previous_window_procedure =
      g.recorder_before(g.app->shell.main_previous_window_procedure, seen, 1000);
  const tav::testing::GuardWorld::Seen messages[] = {
      {main, rt::kWmQueryEndSession, 0, static_cast<std::intptr_t>(0x80000000u)},  // logging off
      {main, rt::kWmUser + 7, 0xFFFFFFFFu, -1},
      {main, 0x0112, 0xF060, 0x00200010},  // WM_SYSCOMMAND, SC_CLOSE
      {main, rt::kWmEndSession, 0, 0},
  };
  for (const auto& m : messages) {
    const std::intptr_t answer = tav::watch_session_end(*g.app, m.window, m.message, m.wparam, m.lparam);
    EXPECT_GE(answer, 1000) << m.message;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), m);
  }
  EXPECT_EQ(seen.size(), std::size(messages));
}

// A request object that notes in a journal when it goes; every request it sends ends at
// once without an answer, as with a server that cannot be reached.
class NotedRequest : public rt::ObjectImpl {
 public:
  explicit NotedRequest(std::vector<std::string>& journal) : m_journal(journal) {}
  ~NotedRequest() override { m_journal.push_back("request released"); }
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>&) override {
    return member == "readyState" ? rt::Variant(std::int32_t{4}) : rt::Variant();
  }
  bool put(std::string_view, const rt::Variant&) override { return true; }
  rt::Variant call(std::string_view, const std::vector<rt::Variant>&) override { return {}; }

 private:
  std::vector<std::string>& m_journal;
};

TEST(GlobalObjects, LiveFromBeforeTheStartUpUntilAfterTheMessageLoop) {
  hl::World world;
  std::vector<std::string> journal;
  // The update downloader of the global objects holds its request object from the
  // start-up's download on.
  world.objects.add(tav::kHttpRequestProgId, [&journal] {
    journal.push_back("request created");
    return rt::Object(std::make_shared<NotedRequest>(journal));
  });
  world.gui.on_message_box([&journal](const hl::MessageBoxRecord& box) {
    if (box.text == kFirstRunMessage) journal.push_back("start-up");
    return rt::kIdOk;
  });
  // A tick while the message loop runs; the loop then ends, with nothing left to do.
  const int tick = world.clock.timers().new_id();
  world.clock.timers().set(tick, 50, world.clock.milliseconds(), [&] {
    journal.push_back("message loop");
    world.clock.timers().cancel(tick);
  });

  EXPECT_EQ(tav::start_main_program(world.services), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"request created", "start-up", "message loop", "request released"}));
}

}  // namespace

namespace {

TEST_F(StartupTest, TheLibraryObjectsLiveWithTheApplication) {
  start();
  EXPECT_EQ(app->library.md5_digest.digest_hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(app->library.converter.base64_encode("abc"), "YWJj");
}

}  // namespace
