#include "platform/headless/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hl {
namespace {

// Records every tick as "<id>@<virtual time>".
struct TickLog {
  VirtualClock clock;
  std::vector<std::string> ticks;

  void start(int id, std::uint32_t period) {
    clock.timers().set(id, period, clock.milliseconds(), [this, id] { note(id); });
  }
  void note(int id) { ticks.push_back(std::to_string(id) + "@" + std::to_string(clock.milliseconds())); }
};

TEST(VirtualClockTest, AdvanceFiresDueTimersInDeadlineOrderAtTheirDeadlines) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::uint32_t>> timers;  // started at time 0, in this order
    std::uint64_t advance;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"interleaved periods", {{1, 300}, {2, 200}}, 700, {"2@200", "1@300", "2@400", "1@600", "2@600"}},
      {"ties fire in the order set", {{2, 100}, {1, 100}, {3, 50}}, 200,
       {"3@50", "2@100", "1@100", "3@100", "3@150", "2@200", "1@200", "3@200"}},
      {"nothing due before the first deadline", {{1, 1000}}, 999, {}},
      {"a deadline equal to the target fires", {{1, 500}}, 500, {"1@500"}},
  };
  for (const Case& c : cases) {
    TickLog log;
    for (auto [id, period] : c.timers) log.start(id, period);
    log.clock.advance(c.advance);
    EXPECT_EQ(log.ticks, c.expected) << c.name;
    EXPECT_EQ(log.clock.milliseconds(), c.advance) << c.name;
  }
}

TEST(VirtualClockTest, NewPeriodRestartsFromNowAndZeroStops) {
  TickLog log;
  log.start(1, 100);
  log.clock.advance(150);  // ticks at 100
  log.start(1, 100);       // restarted at 150: next tick at 250, not 200
  log.clock.advance(150);  // to 300
  log.clock.timers().set(1, 0, log.clock.milliseconds(), {});
  log.clock.advance(1000);
  EXPECT_EQ(log.ticks, (std::vector<std::string>{"1@100", "1@250"}));
  EXPECT_FALSE(log.clock.timers().active(1));
  EXPECT_FALSE(log.clock.wait_and_fire());
}

TEST(VirtualClockTest, TimersSetOrStoppedInsideATickTakeEffectWithinTheSameAdvance) {
  TickLog log;
  // Timer 1 starts timer 2 (period 30) on its first tick and stops itself on its second;
  // timer 2 then ticks at 130, 160, ... within the same advance.
  int ticks_of_1 = 0;
  log.clock.timers().set(1, 100, 0, [&] {
    log.note(1);
    if (++ticks_of_1 == 1) log.start(2, 30);
    if (ticks_of_1 == 2) log.clock.timers().cancel(1);
  });
  log.clock.advance(250);
  EXPECT_EQ(log.ticks, (std::vector<std::string>{"1@100", "2@130", "2@160", "2@190", "1@200", "2@220", "2@250"}));
}

TEST(VirtualClockTest, SleepMovesTimeWithoutFiringAndMissedTicksMerge) {
  TickLog log;
  log.start(1, 100);
  log.clock.sleep(350);
  EXPECT_TRUE(log.ticks.empty());
  // The overdue timer fires once, at once, and then keeps its own rhythm.
  log.clock.advance(0);
  log.clock.advance(100);
  EXPECT_EQ(log.ticks, (std::vector<std::string>{"1@350", "1@400"}));
}

TEST(VirtualClockTest, WaitAndFireJumpsToTheNextDeadline) {
  TickLog log;
  log.start(1, 40);
  log.start(2, 40);
  log.start(3, 90);
  EXPECT_TRUE(log.clock.wait_and_fire());
  EXPECT_EQ(log.ticks, (std::vector<std::string>{"1@40", "2@40"}));
  EXPECT_TRUE(log.clock.wait_and_fire());
  EXPECT_EQ(log.ticks, (std::vector<std::string>{"1@40", "2@40", "1@80", "2@80"}));
  EXPECT_TRUE(log.clock.wait_and_fire());
  EXPECT_EQ(log.ticks.back(), "3@90");
}

TEST(VirtualClockTest, LocalTimeMovesWithTheClock) {
  VirtualClock clock;
  clock.set_local_time(rt::DateTime{2011, 12, 31, 23, 59, 58});
  clock.advance(2500);
  const rt::DateTime t = clock.local_time();
  EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
            (std::vector<int>{2012, 1, 1, 0, 0, 0}));
  clock.advance(59 * 24 * 3600 * 1000ull);  // through a leap day
  const rt::DateTime later = clock.local_time();
  EXPECT_EQ((std::vector<int>{later.month, later.day}), (std::vector<int>{2, 29}));
}

TEST(RealClockTest, WaitAndFireAnswersAtOnceWithoutTimers) {
  RealClock clock;
  const std::uint64_t before = clock.milliseconds();
  EXPECT_FALSE(clock.wait_and_fire());
  EXPECT_GE(clock.milliseconds(), before);
  EXPECT_GE(clock.local_time().year, 2020);
}

}  // namespace
}  // namespace hl
