#include "watchdog/watchdog.h"

#include <gtest/gtest.h>

#include "forms/forms.h"
#include "platform/headless/world.h"

namespace {

using forms::kWatchdogWindow;

// The watchdog on the virtual clock, its window loaded as the program loads it.
class WatchdogTest : public ::testing::Test {
 protected:
  void start() { ASSERT_TRUE(w.gui.load_window(forms::watchdog_window(), false)); }
  std::string guard_path() const { return w.folder() + "\\Tavrins.exe"; }
  const std::vector<std::string>& started() const { return w.processes.started(); }

  hl::World w;
  tav::WatchdogApp app{w.services};
};

TEST_F(WatchdogTest, WindowIsNeverShownAndItsTimerRunsEveryFiveSeconds) {
  start();
  EXPECT_EQ(w.gui.get(kWatchdogWindow, {}, rt::Prop::Visible).to_bool(), false);
  EXPECT_EQ(w.gui.get(kWatchdogWindow, {}, rt::Prop::ShowInTaskbar).to_bool(), false);
  EXPECT_EQ(w.gui.get(kWatchdogWindow, forms::wd::kRestartTimer, rt::Prop::TimerPeriod).to_int(),
            5000);
}

TEST_F(WatchdogTest, StartsTheMissingGuardAtFiveSecondsByItsFullPath) {
  start();
  w.clock.advance(4999);
  EXPECT_TRUE(started().empty());
  w.clock.advance(1);
  EXPECT_EQ(started(), std::vector<std::string>{guard_path()});

  // The started guard runs now, so later ticks leave it alone.
  w.clock.advance(30000);
  EXPECT_EQ(started().size(), 1u);
}

TEST_F(WatchdogTest, GuardEndedByHandIsStartedAgainAtTheNextTick) {
  start();
  w.processes.add_running("TAVRINS.EXE");
  w.clock.advance(20000);
  EXPECT_TRUE(started().empty());

  w.processes.remove_running("TAVRINS.EXE");
  w.clock.advance(5000);
  EXPECT_EQ(started(), std::vector<std::string>{guard_path()});
}

TEST_F(WatchdogTest, GuardThatDoesNotStartIsTriedAgainEveryTick) {
  w.processes.set_started_programs_run(false);
  start();
  w.clock.advance(15000);
  EXPECT_EQ(started(), std::vector<std::string>(3, guard_path()));
}

TEST_F(WatchdogTest, ProcessListThatCannotBeTakenStartsNothing) {
  start();
  w.processes.set_list_fails(true);
  w.clock.advance(30000);
  EXPECT_TRUE(started().empty());

  w.processes.set_list_fails(false);
  w.clock.advance(5000);
  EXPECT_EQ(started(), std::vector<std::string>{guard_path()});
}

}  // namespace
