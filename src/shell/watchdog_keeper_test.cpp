#include "shell/watchdog_keeper.h"

#include <gtest/gtest.h>

#include "shell/guard_world_test.h"

namespace {

using tav::testing::GuardWorld;

constexpr std::uint32_t kExitMenu = 637601315;  // "退出程序 (&X)"

// The guard started on the virtual clock, configured unless a test says otherwise.
class WatchdogKeeperTest : public ::testing::Test {
 protected:
  void start(bool configured = true) {
    if (configured) g.configure();
    g.start();
  }
  std::string watchdog_path() const { return g.w.folder() + "\\Tavringuard.exe"; }
  const std::vector<std::string>& started() const { return g.w.processes.started(); }

  GuardWorld g;
  hl::World& w = g.w;
};

TEST_F(WatchdogKeeperTest, StartsTheMissingWatchdogOnceAtTenSeconds) {
  start();
  w.clock.advance(9999);
  EXPECT_TRUE(started().empty());
  w.clock.advance(1);
  EXPECT_EQ(started(), std::vector<std::string>{watchdog_path()});

  // The started watchdog runs now, so later ticks leave it alone.
  w.clock.advance(60000);
  EXPECT_EQ(started().size(), 1u);
}

TEST_F(WatchdogKeeperTest, RunningWatchdogOfAnyCaseOrFolderIsLeftAlone) {
  w.processes.add_running("TAVRINGUARD.EXE");
  start();
  w.clock.advance(60000);
  EXPECT_TRUE(started().empty());
}

TEST_F(WatchdogKeeperTest, WatchdogEndedByHandIsStartedAgainAtTheNextTick) {
  start();
  w.clock.advance(10000);
  w.processes.remove_running("Tavringuard.exe");
  w.clock.advance(10000);
  EXPECT_EQ(started(), std::vector<std::string>(2, watchdog_path()));
}

TEST_F(WatchdogKeeperTest, NamesThatOnlyHoldTheWatchdogsNameDoNotCount) {
  w.processes.add_running("Tavringuard.exeX");
  w.processes.add_running("xTavringuard.exe");
  start();
  w.clock.advance(10000);
  EXPECT_EQ(started(), std::vector<std::string>{watchdog_path()});
}

TEST_F(WatchdogKeeperTest, ProcessListThatCannotBeTakenStartsNothing) {
  w.processes.set_list_fails(true);
  start();
  w.clock.advance(30000);
  EXPECT_TRUE(started().empty());

  w.processes.set_list_fails(false);
  w.clock.advance(10000);
  EXPECT_EQ(started(), std::vector<std::string>{watchdog_path()});
}

TEST_F(WatchdogKeeperTest, FirstRunNeverStartsTheWatchdog) {
  start(/*configured=*/false);
  w.clock.advance(120000);
  EXPECT_TRUE(started().empty());
}

TEST_F(WatchdogKeeperTest, NothingStartsTheWatchdogAgainAfterTheGuardedExit) {
  start();
  w.clock.advance(10000);
  ASSERT_EQ(started().size(), 1u);

  g.answer_prompts(tav::testing::kPassword);
  ASSERT_TRUE(w.gui.choose_menu_item(forms::kMainWindow, kExitMenu));
  ASSERT_EQ(w.gui.exit_code(), 0);
  EXPECT_EQ(w.processes.ended(), std::vector<std::string>{"Tavringuard.exe"});
  w.clock.advance(60000);
  EXPECT_EQ(started().size(), 1u);
}

}  // namespace
