// A settings store that cannot be read (on Linux a damaged registry store file) at
// start-up and at the password prompt: reported, and never taken for an empty store.
#include <gtest/gtest.h>

#include "shell/guard_world_test.h"

namespace tav {
namespace {

using forms::kMainWindow;
using forms::kPasswordPromptWindow;
using testing::GuardWorld;
using testing::kPassword;
namespace mw = forms::mw;

constexpr char kFirstRunMessage[] = "由于您是第一次使用，请先对Tavrin进行配置。";
constexpr std::uint32_t kConfigMenu = 637618952;  // "后台详细设置"
constexpr std::uint32_t kExitMenu = 637601315;    // "退出程序 (&X)"

TEST(SettingsStoreTest, ADamagedStoreIsReportedAtStartUpAndIsNoFirstRun) {
  GuardWorld g;
  g.configure();
  g.w.registry.set_unreadable(true);
  g.start();
  EXPECT_EQ(g.messages_since(0).front(), kSettingsStoreDamaged);
  for (const std::string& message : g.messages_since(0)) EXPECT_NE(message, kFirstRunMessage);
  EXPECT_FALSE(g.w.gui.is_loaded(forms::kConfigWindow));
  // The guard runs as a configured one: watchdog and status timers, monitoring loaded.
  EXPECT_EQ(g.w.gui.get(kMainWindow, mw::kWatchdogKeeperTimer, rt::Prop::TimerPeriod).to_int(), 10000);
  EXPECT_EQ(g.w.gui.get(kMainWindow, mw::kNetworkStatusTimer, rt::Prop::TimerPeriod).to_int(), 30000);
  EXPECT_FALSE(g.w.gui.ending());
}

TEST(SettingsStoreTest, AReadableStoreShowsNoSuchMessage) {
  for (const bool configured : {true, false}) {
    GuardWorld g;
    if (configured) g.configure();
    g.start();
    for (const std::string& message : g.messages_since(0)) EXPECT_NE(message, kSettingsStoreDamaged);
    EXPECT_EQ(g.w.gui.is_loaded(forms::kConfigWindow), !configured);
  }
}

TEST(SettingsStoreTest, NoTypedTextUnlocksOrExitsWhileThePasswordCannotBeRead) {
  GuardWorld g;
  g.configure();
  g.start();
  g.w.registry.set_unreadable(true);
  for (const char* typed : {"", kPassword}) {
    for (const std::uint32_t menu : {kConfigMenu, kExitMenu}) {
      g.answer_prompts(typed);
      const std::size_t mark = g.mark();
      ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, menu));
      EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{kSettingsStoreDamaged}) << typed;
      EXPECT_EQ(g.app->management.management_state, "0") << typed;
      EXPECT_FALSE(g.w.gui.ending()) << typed;
      EXPECT_FALSE(g.w.gui.is_loaded(kPasswordPromptWindow));
    }
  }
  // Once the store reads again, the next prompt takes the password.
  g.w.registry.set_unreadable(false);
  g.answer_prompts(kPassword);
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kConfigMenu));
  EXPECT_EQ(g.app->management.management_state, "1");
}

}  // namespace
}  // namespace tav
