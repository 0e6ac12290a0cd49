// The timers' contract: a window's timer ticks with its period until its period is 0 or
// its window goes, and a tick may end the program.
#include <gtest/gtest.h>

#include "contract/backends.h"

namespace contract {
namespace {

using rt::ControlKind;
using rt::Event;
using rt::Prop;

constexpr std::int32_t kPeriod = 50;

constexpr rt::ControlSpec kControls[] = {
    {ControlKind::Timer, "时钟1", 1, 0, 0, 0, 0, ""},
    {ControlKind::Timer, "时钟2", 2, 0, 0, 0, 0, ""},
};
constexpr rt::EventBinding kEvents[] = {
    {"时钟1", Event::Tick, "tick"},
    {"时钟2", Event::Tick, "tick"},
};
constexpr rt::FormSpec kForm{"TimerWindow", 1, "", 20, 20, 100, 80, kControls, {}, kEvents, true, false};

class TimersContract : public testing::TestWithParam<Backend<GuiFixture>> {
 protected:
  void SetUp() override {
    fixture = GetParam().make();
    handlers.add("tick", [this](const rt::EventArgs& a) {
      ticks.push_back(std::string(a.window) + "/" + std::string(a.control));
      if (on_tick) on_tick();
      return false;
    });
    gui().set_handlers(handlers);
    ASSERT_TRUE(gui().load_window(kForm, false));
  }
  rt::Gui& gui() { return fixture->gui(); }
  void set_period(const char* timer, std::int32_t period) { gui().set(kForm.key, timer, Prop::TimerPeriod, period); }

  std::unique_ptr<GuiFixture> fixture;
  rt::HandlerRegistry handlers;
  std::vector<std::string> ticks;
  std::function<void()> on_tick;
};

TEST_P(TimersContract, ATimerWithoutAPeriodNeverTicks) {
  EXPECT_EQ(gui().get(kForm.key, "时钟1", Prop::TimerPeriod).to_int(), 0);
  fixture->run_for(4 * kPeriod);
  EXPECT_TRUE(ticks.empty());
}

TEST_P(TimersContract, ATickCanEndTheProgramAndNothingTicksAfterIt) {
  set_period("时钟1", kPeriod);
  EXPECT_EQ(gui().get(kForm.key, "时钟1", Prop::TimerPeriod).to_int(), kPeriod);
  on_tick = [this] {
    if (ticks.size() == 3) gui().end_program(7);
  };
  EXPECT_EQ(gui().run_message_loop(), 7);
  EXPECT_EQ(ticks, (std::vector<std::string>(3, "TimerWindow/时钟1")));
}

TEST_P(TimersContract, APeriodOfZeroStopsTheTimer) {
  set_period("时钟2", kPeriod);
  on_tick = [this] { set_period("时钟2", 0); };
  fixture->run_for(6 * kPeriod);
  EXPECT_EQ(ticks, (std::vector<std::string>{"TimerWindow/时钟2"}));
  EXPECT_EQ(gui().get(kForm.key, "时钟2", Prop::TimerPeriod).to_int(), 0);
}

TEST_P(TimersContract, TheTimersOfADestroyedWindowStop) {
  set_period("时钟1", kPeriod);
  on_tick = [this] { gui().destroy_window(kForm.key); };
  fixture->run_for(6 * kPeriod);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_FALSE(gui().is_loaded(kForm.key));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, TimersContract, testing::ValuesIn(timer_backends()), BackendName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TimersContract);

}  // namespace contract
