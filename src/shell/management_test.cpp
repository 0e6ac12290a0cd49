#include "shell/management.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/guard_world_test.h"

namespace tav {
namespace {

using forms::kConfigWindow;
using forms::kMainWindow;
using forms::kPasswordPromptWindow;
using testing::GuardWorld;
using testing::kPassword;
namespace mw = forms::mw;

constexpr std::uint32_t kConfigMenu = 637618952;     // "后台详细设置"
constexpr std::uint32_t kTrayConfigMenu = 637601311;  // "后台设置"
constexpr std::uint32_t kExitMenu = 637601315;        // "退出程序 (&X)"
constexpr char kWrongPassword[] = "密码输入错误，请重新输入。";
constexpr char kConfigLine[] = "进入配置管理操作....\r\n";

class ManagementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.configure();
    g.start();
  }

  std::string state() const { return g.app->management.management_state; }
  std::string label() const { return g.text(kMainWindow, mw::kManagementStateLabel); }
  std::string link() const { return g.text(kMainWindow, mw::kManagementLink); }
  int timeout_period() const {
    return g.w.gui.get(kMainWindow, mw::kManagementTimeoutTimer, rt::Prop::TimerPeriod).to_int();
  }
  int loads_of(std::string_view form) const {
    const auto& loads = g.w.gui.windows_loaded();
    return static_cast<int>(std::count(loads.begin(), loads.end(), form));
  }
  void expect_locked() const {
    EXPECT_EQ(state(), "0");
    EXPECT_EQ(label(), "注销状态");
    EXPECT_EQ(link(), "管理");
    EXPECT_EQ(timeout_period(), 0);
  }
  void expect_unlocked() const {
    EXPECT_EQ(state(), "1");
    EXPECT_EQ(label(), "管理状态");
    EXPECT_EQ(link(), "注销");
    EXPECT_EQ(timeout_period(), 500000);
  }
  void unlock() {
    g.answer_prompts(kPassword);
    ASSERT_TRUE(g.w.gui.left_press(kMainWindow, mw::kManagementLink));
    ASSERT_EQ(state(), "1");
  }

  GuardWorld g;
};

TEST_F(ManagementTest, StartsLocked) { EXPECT_EQ(state(), "0"); }

TEST_F(ManagementTest, EachOpenerWhileLockedOnlyAsksForThePassword) {
  const struct {
    const char* name;
    std::function<bool(GuardWorld&)> act;
  } openers[] = {
      {"menu 后台详细设置", [](GuardWorld& w) { return w.w.gui.choose_menu_item(kMainWindow, kConfigMenu); }},
      {"tray 后台设置", [](GuardWorld& w) { return w.w.gui.choose_menu_item(kMainWindow, kTrayConfigMenu); }},
      {"link 管理", [](GuardWorld& w) { return w.w.gui.left_press(kMainWindow, mw::kManagementLink); }},
      {"menu 日志管理", [](GuardWorld& w) { return w.w.gui.choose_menu_item(kMainWindow, 637618953); }},
      {"menu 网址黑名单", [](GuardWorld& w) { return w.w.gui.choose_menu_item(kMainWindow, 637619112); }},
      {"menu 禁止游戏设置", [](GuardWorld& w) { return w.w.gui.choose_menu_item(kMainWindow, 637619239); }},
  };
  for (const auto& opener : openers) {
    for (const bool correct : {false, true}) {
      GuardWorld w;
      w.configure();
      w.start();
      w.answer_prompts(correct ? kPassword : "wrong");
      const std::size_t mark = w.mark();
      const std::string log = w.block_log();
      ASSERT_TRUE(opener.act(w)) << opener.name;
      const auto& loads = w.w.gui.windows_loaded();
      EXPECT_EQ(std::count(loads.begin(), loads.end(), kPasswordPromptWindow), 1) << opener.name;
      EXPECT_EQ(std::count(loads.begin(), loads.end(), kConfigWindow), 0) << opener.name;
      EXPECT_EQ(w.block_log(), log) << opener.name;
      EXPECT_EQ(w.app->management.pending_operation, "日志操作") << opener.name;
      EXPECT_EQ(w.app->management.management_state, correct ? "1" : "0") << opener.name;
      EXPECT_EQ(w.messages_since(mark),
                correct ? std::vector<std::string>{} : std::vector<std::string>{kWrongPassword})
          << opener.name;
      EXPECT_FALSE(w.w.gui.is_loaded(kPasswordPromptWindow)) << opener.name;
    }
  }
}

TEST_F(ManagementTest, UnlockThenTheMenuOpensConfigWithItsLogLine) {
  unlock();
  expect_unlocked();
  EXPECT_EQ(loads_of(kConfigWindow), 0);  // the unlock alone opens nothing

  const int prompts = loads_of(kPasswordPromptWindow);
  const std::string log = g.block_log();
  for (const std::uint32_t menu : {kConfigMenu, kTrayConfigMenu}) {
    ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, menu));
  }
  EXPECT_EQ(loads_of(kConfigWindow), 2);
  EXPECT_EQ(loads_of(kPasswordPromptWindow), prompts);
  EXPECT_EQ(g.block_log(), log + kConfigLine + kConfigLine);
}

TEST_F(ManagementTest, TheTimerLocksAgainEvenWhileAGuardedWindowIsOpen) {
  unlock();
  g.w.clock.advance(499999);
  expect_unlocked();
  bool still_open = false;
  g.w.gui.on_modal([&](std::string_view form) {
    if (form != kConfigWindow) return;
    g.w.clock.advance(1);
    still_open = g.w.gui.is_loaded(kConfigWindow);
  });
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kConfigMenu));
  EXPECT_TRUE(still_open);
  expect_locked();
  // Nothing was extended: locked, the menu asks for the password again.
  g.answer_prompts("wrong");
  const int prompts = loads_of(kPasswordPromptWindow);
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kConfigMenu));
  EXPECT_EQ(loads_of(kPasswordPromptWindow), prompts + 1);
}

TEST_F(ManagementTest, TheLinkLocksAtOnce) {
  unlock();
  const int prompts = loads_of(kPasswordPromptWindow);
  ASSERT_TRUE(g.w.gui.left_press(kMainWindow, mw::kManagementLink));
  expect_locked();
  EXPECT_EQ(loads_of(kPasswordPromptWindow), prompts);
}

TEST_F(ManagementTest, AnUnlockPromptWhileUnlockedChangesNothing) {
  unlock();
  bool open_after_ok = false;
  g.w.gui.on_modal([&](std::string_view form) {
    g.w.gui.type_text(form, prompt::kPasswordBox, kPassword);
    g.w.gui.click(form, prompt::kOkButton);
    open_after_ok = g.w.gui.is_loaded(kPasswordPromptWindow);
  });
  ask_password_for_unlock(*g.app);
  EXPECT_TRUE(open_after_ok);
  expect_unlocked();
}

TEST_F(ManagementTest, CancelLeavesEverythingAsItWas) {
  g.answer_prompts(kPassword, prompt::kCancelButton);
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kExitMenu));
  EXPECT_FALSE(g.w.gui.is_loaded(kPasswordPromptWindow));
  EXPECT_FALSE(g.w.gui.exit_code());
  // A guarded menu afterwards unlocks, and the guard keeps running.
  g.answer_prompts(kPassword);
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kConfigMenu));
  expect_unlocked();
  EXPECT_FALSE(g.w.gui.exit_code());
  EXPECT_TRUE(g.w.gui.is_loaded(kMainWindow));
}

TEST_F(ManagementTest, WithoutAStoredPasswordOnlyTheEmptyEntryIsAccepted) {
  g.w.registry.remove(kPasswordKey, kPasswordValue);
  g.answer_prompts("x");
  const std::size_t mark = g.mark();
  ask_password_for_unlock(*g.app);
  EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{kWrongPassword});
  EXPECT_EQ(state(), "0");
  g.answer_prompts("");
  ask_password_for_unlock(*g.app);
  expect_unlocked();
}

TEST_F(ManagementTest, APlainStoredPasswordStillWorks) {
  g.w.registry.write(kPasswordKey, kPasswordValue, "Plain1");
  g.answer_prompts("plain1");
  ask_password_for_unlock(*g.app);
  EXPECT_EQ(state(), "0");
  g.answer_prompts("Plain1");
  ask_password_for_unlock(*g.app);
  EXPECT_EQ(state(), "1");
}

TEST_F(ManagementTest, TheStoredValueIsReadWhenThePromptIsCreated) {
  g.w.gui.on_modal([&](std::string_view form) {
    g.w.registry.write(kPasswordKey, kPasswordValue, "changed");
    g.w.gui.type_text(form, prompt::kPasswordBox, kPassword);
    g.w.gui.click(form, prompt::kOkButton);
  });
  ask_password_for_unlock(*g.app);
  EXPECT_EQ(state(), "1");
  g.w.gui.left_press(kMainWindow, mw::kManagementLink);  // lock
  g.answer_prompts(kPassword);
  ask_password_for_unlock(*g.app);
  EXPECT_EQ(state(), "0");
  g.answer_prompts("changed");
  ask_password_for_unlock(*g.app);
  EXPECT_EQ(state(), "1");
}

class ExitTest : public ManagementTest {
 protected:
  std::string log_file() const {
    return "data\\" + rt::date_time_text(g.w.clock.local_time()) + ".txt";
  }
  void prepare() {
    g.w.processes.add_running("Tavringuard.exe");
    g.w.processes.add_running("explorer.exe");
    g.w.processes.add_running("TAVRINGUARD.EXE");
    g.w.put_file("update\\temp\\up.dat.zip", "zip");
  }
  void expect_ended() {
    EXPECT_EQ(g.w.gui.exit_code(), 0);
    EXPECT_EQ(g.w.processes.ended().size(), 2u);
    EXPECT_EQ(g.w.processes.running(), std::vector<std::string>{"explorer.exe"});
    EXPECT_FALSE(g.w.has_file("update"));
    EXPECT_FALSE(g.w.tray.has_icon(m_main, 1));
    EXPECT_EQ(g.w.tray.calls().back().message, kNimDelete);
    EXPECT_FALSE(g.w.gui.is_loaded(kMainWindow));
  }
  rt::WindowHandle m_main = 0;
};

TEST_F(ExitTest, WrongPasswordKeepsTheGuardRunning) {
  prepare();
  g.answer_prompts("wrong");
  const std::size_t mark = g.mark();
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kExitMenu));
  EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{kWrongPassword});
  EXPECT_FALSE(g.w.gui.exit_code());
  EXPECT_TRUE(g.w.processes.ended().empty());
  EXPECT_TRUE(g.w.has_file("update\\temp\\up.dat.zip"));
  EXPECT_TRUE(g.w.gui.is_loaded(kMainWindow));
}

TEST_F(ExitTest, SavesTheLogAndEndsEverythingEvenWithoutADataFolder) {
  prepare();
  m_main = g.main_window();
  const std::string log = "2010-12-22 09:05:07 http://a.example/?q=1&b=2\r\n屏蔽：第二行\r\n";
  g.w.gui.append_text(kMainWindow, mw::kBlockLogBox, log);
  const std::string expected = g.block_log();
  ASSERT_FALSE(g.w.has_file("data"));
  g.answer_prompts(kPassword);
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kExitMenu));
  expect_ended();
  ASSERT_TRUE(g.w.has_file(log_file()));
  EXPECT_EQ(g.w.read_file(log_file()), expected);
}

TEST_F(ExitTest, AlsoWhileUnlockedAndIntoAnExistingDataFolder) {
  unlock();
  prepare();
  m_main = g.main_window();
  g.w.put_file("data\\older.txt", "old");
  g.w.gui.append_text(kMainWindow, mw::kBlockLogBox, "line\r\n");
  const std::string expected = g.block_log();
  const int prompts = loads_of(kPasswordPromptWindow);
  g.answer_prompts(kPassword);
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kExitMenu));
  EXPECT_EQ(loads_of(kPasswordPromptWindow), prompts + 1);
  expect_ended();
  EXPECT_EQ(g.w.read_file(log_file()), expected);
  EXPECT_EQ(g.w.read_file("data\\older.txt"), "old");
}

TEST_F(ExitTest, AnEmptyLogWritesNothingAndTheIconGoesWithTheWindow) {
  prepare();
  m_main = g.main_window();
  g.w.gui.set_text(kMainWindow, mw::kBlockLogBox, "");
  g.answer_prompts(kPassword);
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kExitMenu));
  expect_ended();
  EXPECT_FALSE(g.w.has_file("data"));
}

TEST_F(ExitTest, TheSessionEndSavesANonEmptyLog) {
  const rt::WindowHandle main = g.main_window();
  g.w.gui.append_text(kMainWindow, mw::kBlockLogBox, "blocked\r\n");
  const std::string expected = g.block_log();
  g.w.desktop.send_message(main, rt::kWmQueryEndSession, 0, 0);
  g.w.desktop.send_message(main, rt::kWmEndSession, 0, 0);  // cancelled: nothing saved
  EXPECT_FALSE(g.w.has_file("data"));
  g.w.desktop.send_message(main, rt::kWmQueryEndSession, 0, 0);
  g.w.desktop.send_message(main, rt::kWmEndSession, 1, 0);
  EXPECT_EQ(g.w.read_file(log_file()), expected);
}

TEST_F(ExitTest, TheSessionEndWithAnEmptyLogWritesNothing) {
  const rt::WindowHandle main = g.main_window();
  g.w.gui.set_text(kMainWindow, mw::kBlockLogBox, "");
  g.w.desktop.send_message(main, rt::kWmQueryEndSession, 0, 0);
  g.w.desktop.send_message(main, rt::kWmEndSession, 1, 0);
  EXPECT_FALSE(g.w.has_file("data"));
}

// The exit's steps, each noted as the world's services and windows see it, with what
// the other steps had done by then.
class ExitOrderTest : public ::testing::Test {
 protected:
  // Hand every call on to the world's, noting the steps of the exit.
  class NotedProcesses : public rt::Processes {
   public:
    explicit NotedProcesses(ExitOrderTest& t) : m_t(t) {}
    std::optional<std::vector<std::string>> list() const override { return m_t.g.w.processes.list(); }
    bool start(std::string_view path) override { return m_t.g.w.processes.start(path); }
    int end_by_name(std::string_view name) override {
      m_t.note("end " + std::string(name));
      return m_t.g.w.processes.end_by_name(name);
    }

   private:
    ExitOrderTest& m_t;
  };
  class NotedTray : public rt::Tray {
   public:
    explicit NotedTray(ExitOrderTest& t) : m_t(t) {}
    bool notify(std::uint32_t message, const std::array<std::uint8_t, 488>& block) override {
      if (message == kNimDelete) m_t.note("icon removed");
      return m_t.g.w.tray.notify(message, block);
    }
    std::uint32_t create_icon(std::string_view bytes, std::uint32_t version) override {
      return m_t.g.w.tray.create_icon(bytes, version);
    }
    bool destroy_icon(std::uint32_t icon) override { return m_t.g.w.tray.destroy_icon(icon); }

   private:
    ExitOrderTest& m_t;
  };

  void SetUp() override {
    g.configure();
    hl::World& w = g.w;
    services = std::make_unique<rt::Services>(rt::Services{w.gui, w.desktop, *w.files, w.registry, processes,
                                                           w.shell, w.network, w.clock, *w.crypto, tray, w.objects,
                                                           *w.system_text, w.libraries, w.services.settings});
    g.start_on(*services);
    g.w.processes.add_running("Tavringuard.exe");
    g.w.put_file("update\\temp\\up.dat.zip", "zip");
    // MainWindow's WM_DESTROY as the runtime receives it, behind the session-end watcher.
    const rt::ProcedureRef runtime = g.app->shell.main_previous_window_procedure;
    g.app->shell.main_previous_window_procedure = procedure_noting("MainWindow destroyed", runtime);
  }

  // What each step finds done by the steps before it.
  void note(const std::string& step) {
    journal.push_back(step + (g.w.has_file("update") ? ", update folder there" : ", update folder gone") +
                      (g.w.has_file("data") ? ", log saved" : "") +
                      (g.w.gui.is_loaded(kPasswordPromptWindow) ? ", prompt open" : "") +
                      (g.w.gui.exit_code() ? ", program ended" : ""));
  }

  rt::ProcedureRef procedure_noting(std::string step, rt::ProcedureRef next) {
    const rt::WindowHandle holder = g.w.desktop.add_window("TestProcedures", "");
    g.w.desktop.set_window_procedure(holder, [this, step, next](rt::WindowHandle h, std::uint32_t m,
                                                                std::uintptr_t wp, std::intptr_t lp) {
      if (m == rt::kWmDestroy) note(step);
      return g.w.desktop.call_window_procedure(next, h, m, wp, lp);
    });
    return g.w.desktop.set_window_procedure(
        holder, [](rt::WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  }

  // Answers the exit prompt with the password; the prompt's own WM_DESTROY is noted.
  void exit_with_password() {
    g.w.gui.on_modal([this](std::string_view form) {
      if (form != kPasswordPromptWindow) return;
      const rt::WindowHandle prompt = g.w.gui.window_handle(form);
      auto previous = std::make_shared<rt::ProcedureRef>(0);
      *previous = g.w.desktop.set_window_procedure(
          prompt, [this, previous](rt::WindowHandle h, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
            if (m == rt::kWmDestroy) note("prompt destroyed");
            return g.w.desktop.call_window_procedure(*previous, h, m, wp, lp);
          });
      g.w.gui.type_text(form, "编辑框1", kPassword);
      g.w.gui.click(form, "按钮1");
    });
    ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kExitMenu));
  }

  GuardWorld g;
  NotedProcesses processes{*this};
  NotedTray tray{*this};
  std::unique_ptr<rt::Services> services;
  std::vector<std::string> journal;
};

TEST_F(ExitOrderTest, WithALogTheStepsRunInTheirOrder) {
  g.w.gui.append_text(kMainWindow, mw::kBlockLogBox, "blocked\r\n");
  exit_with_password();
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "end Tavringuard.exe, update folder there, prompt open",
                         "prompt destroyed, update folder gone, log saved, prompt open",
                         "icon removed, update folder gone, log saved",
                         "MainWindow destroyed, update folder gone, log saved",
                     }));
  EXPECT_EQ(g.w.gui.exit_code(), 0);
}

TEST_F(ExitOrderTest, WithAnEmptyLogTheIconGoesWithTheWindow) {
  g.w.gui.set_text(kMainWindow, mw::kBlockLogBox, "");
  exit_with_password();
  // The prompt, still open when the program ends, is not destroyed by the exit itself.
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "end Tavringuard.exe, update folder there, prompt open",
                         "icon removed, update folder gone, prompt open",
                         "MainWindow destroyed, update folder gone, prompt open",
                     }));
  EXPECT_EQ(g.w.gui.exit_code(), 0);
}

}  // namespace
}  // namespace tav
