#include "tools/p2p_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "shell/guard_world_test.h"

namespace tav {
namespace {

using forms::kMainWindow;
using forms::kP2pBlockWindow;
using testing::GuardWorld;
using testing::kPassword;

constexpr std::uint32_t kP2pMenu = 637619301;  // "P2P禁止"
constexpr char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\DisallowRun";
constexpr char kPolicyKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr char kFailed[] = "设置失败，部分程序的禁止设置未能保存，请重试。";

// Unlocks the management state as the parent does: the guarded menu, then the password.
void unlock(GuardWorld& w) {
  w.answer_prompts(kPassword);
  ASSERT_TRUE(w.w.gui.choose_menu_item(kMainWindow, kP2pMenu));
  ASSERT_EQ(w.app->management.management_state, "1");
}

std::vector<std::string> all_boxes() {
  std::vector<std::string> boxes;
  for (const P2pProgram& p : p2p_programs()) boxes.emplace_back(p.box);
  return boxes;
}

class P2pBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.configure();
    g.start();
    unlock(g);
  }

  // Chooses "P2P禁止" and runs the action while the window is open; the window is then
  // closed with its close box, as the user does.
  void with_window(const std::function<void()>& act) {
    bool opened = false;
    g.w.gui.on_modal([&](std::string_view form) {
      if (form != kP2pBlockWindow) return;
      opened = true;
      act();
    });
    ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kP2pMenu));
    ASSERT_TRUE(opened);
    EXPECT_FALSE(g.w.gui.is_loaded(kP2pBlockWindow));
  }

  bool checked(std::string_view box) const {
    return g.w.gui.get(kP2pBlockWindow, box, rt::Prop::Checked).to_bool();
  }
  void click(std::string_view box) { ASSERT_TRUE(g.w.gui.click(kP2pBlockWindow, box)) << box; }
  std::vector<std::string> ticked_boxes() const {
    std::vector<std::string> out;
    for (const std::string& box : all_boxes()) {
      if (checked(box)) out.push_back(box);
    }
    return out;
  }
  // The boxes ticked when the window opens.
  std::vector<std::string> ticks_at_opening() {
    std::vector<std::string> ticks;
    with_window([&] { ticks = ticked_boxes(); });
    return ticks;
  }
  // Ticks exactly the boxes named and applies.
  void apply_ticks(const std::vector<std::string>& boxes) {
    with_window([&] {
      click("反选");
      for (const std::string& box : boxes) click(box);
      click("应用");
    });
  }
  std::map<std::string, std::string> values() const {
    std::map<std::string, std::string> out;
    for (const std::string& name : g.w.registry.value_names(kKey)) out[name] = g.w.registry.read(kKey, name);
    return out;
  }

  GuardWorld g;
};

TEST_F(P2pBlockTest, TheWindowHasOneBoxPerProgramInTheProgramsOrder) {
  std::vector<std::string> form_boxes;
  for (const rt::ControlSpec& c : forms::p2p_block_window().controls) {
    if (c.kind == rt::ControlKind::CheckBox) form_boxes.emplace_back(c.name);
  }
  EXPECT_EQ(form_boxes, all_boxes());
  std::set<std::string> names;
  for (const P2pProgram& p : p2p_programs()) {
    bool probe_is_listed = false;
    for (const BlockedFile& f : p.files) {
      if (f.name.empty()) continue;
      names.insert(rt::ascii_lower(f.name));
      probe_is_listed = probe_is_listed || f.name == p.probe;
    }
    EXPECT_TRUE(probe_is_listed) << p.box;
  }
  EXPECT_EQ(names.size(), 43u);
}

TEST_F(P2pBlockTest, OpeningTicksTheRowsWhoseProbeValueExistsAndWritesNothing) {
  const struct {
    std::vector<std::string> present;
    std::vector<std::string> ticked;
  } cases[] = {
      {{}, {}},
      // A multi-file row answers to its probe file alone.
      {{"PP2008.exe", "CMUpnp.dll", "server.met", "Thunder.exe"}, {}},
      {{"PP.exe", "Thunder5.exe"}, {"PP点点通", "迅雷"}},
      // One file, two rows; names compare without case.
      {{"qqdownload.EXE"}, {"超级旋风", "QQ旋风"}},
      {{"notepad.exe", "kugou.exe"}, {"酷狗音乐"}},
  };
  for (const auto& c : cases) {
    GuardWorld w;
    w.configure();
    w.start();
    unlock(w);
    // A key that is there but empty reads like a missing one.
    w.w.registry.write(kKey, "x", "x");
    w.w.registry.remove(kKey, "x");
    for (const std::string& name : c.present) w.w.registry.write(kKey, name, name);
    const std::size_t writes = w.w.registry.journal().size();
    std::vector<std::string> ticked;
    w.w.gui.on_modal([&](std::string_view form) {
      if (form != kP2pBlockWindow) return;
      for (const std::string& box : all_boxes()) {
        if (w.w.gui.get(kP2pBlockWindow, box, rt::Prop::Checked).to_bool()) ticked.push_back(box);
      }
    });
    ASSERT_TRUE(w.w.gui.choose_menu_item(kMainWindow, kP2pMenu));
    EXPECT_EQ(ticked, c.ticked) << c.present.size();
    EXPECT_EQ(w.w.registry.journal().size(), writes);
  }
}

TEST_F(P2pBlockTest, ApplyWritesTheTickedRowsFilesAndDeletesEveryOtherListedFile) {
  g.w.registry.write(kKey, "100bao.exe", "100bao.exe");  // left by another tool
  g.w.registry.write(kKey, "notepad.exe", "notepad.exe");  // not one of the programs
  g.w.registry.write(kKey, "QQLive.exe", "QQLive.exe");
  const std::size_t before = g.w.registry.journal().size();
  const std::size_t mark = g.mark();
  bool open_after_apply = false;
  with_window([&] {
    EXPECT_TRUE(g.w.gui.is_modal(kP2pBlockWindow));
    EXPECT_TRUE(checked("QQ直播"));
    EXPECT_TRUE(checked("百宝"));
    click("百宝");
    click("P8");
    click("迅雷");
    click("应用");
    open_after_apply = g.w.gui.is_loaded(kP2pBlockWindow);
  });
  EXPECT_TRUE(open_after_apply);
  EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{"设置成功"});
  EXPECT_EQ(g.w.gui.message_boxes().back().flags, rt::kMbOk);

  const std::map<std::string, std::string> expected = {
      {"notepad.exe", "notepad.exe"},   {"QQLive.exe", "qqlive.exe"},     {"P8.exe", "P8.exe"},
      {"server.met", "server.met"},     {"Thunder.exe", "Thunder.exe"},   {"Thunder5.exe", "Thunder5.exe"},
      {"Thunder6.exe", "Thunder6.exe"},
  };
  EXPECT_EQ(values(), expected);
  // One operation per listed file and row, in row and table order, then the switch.
  const std::vector<std::string> ops(g.w.registry.journal().begin() + static_cast<long>(before),
                                     g.w.registry.journal().end());
  ASSERT_EQ(ops.size(), 45u);
  EXPECT_EQ(ops.back(), std::string("write-dword ") + kPolicyKey + "\\DisallowRun=1");
  const std::string prefix = std::string("write ") + kKey + "\\";
  const auto at = [&](std::string_view name) {
    return std::find(ops.begin(), ops.end(), prefix + std::string(name) + "=" + std::string(name)) - ops.begin();
  };
  EXPECT_LT(at("server.met"), at("Thunder.exe"));
  EXPECT_LT(at("Thunder.exe"), at("Thunder5.exe"));
  EXPECT_LT(at("Thunder5.exe"), at("Thunder6.exe"));

  EXPECT_EQ(ticks_at_opening(), (std::vector<std::string>{"P8", "QQ直播", "迅雷"}));
  apply_ticks({"P8", "QQ直播"});
  EXPECT_EQ(values(), (std::map<std::string, std::string>{
                          {"notepad.exe", "notepad.exe"}, {"QQLive.exe", "qqlive.exe"}, {"P8.exe", "P8.exe"}}));
}

TEST_F(P2pBlockTest, TheFileTwoRowsShareStaysBlockedWhileEitherIsTicked) {
  for (const std::vector<std::string>& ticks :
       {std::vector<std::string>{"超级旋风"}, {"QQ旋风"}, {"超级旋风", "QQ旋风"}}) {
    apply_ticks(ticks);
    EXPECT_EQ(values(), (std::map<std::string, std::string>{{"QQDownload.exe", "QQDownload.exe"}}))
        << ticks.front();
    EXPECT_EQ(ticks_at_opening(), (std::vector<std::string>{"超级旋风", "QQ旋风"}));
    apply_ticks({});
    EXPECT_TRUE(values().empty());
  }
}

TEST_F(P2pBlockTest, TickAllAndClearAllChangeOnlyTheBoxesUntilApplied) {
  g.w.registry.write(kKey, "PP.exe", "PP.exe");
  g.w.registry.write(kKey, "xmp.exe", "xmp.exe");
  const auto stored = values();
  const std::size_t writes = g.w.registry.journal().size();
  with_window([&] {
    click("全选");
    EXPECT_EQ(ticked_boxes(), all_boxes());
  });
  with_window([&] {
    click("酷狗音乐");
    ASSERT_EQ(ticked_boxes().size(), 3u);
    // "反选" clears every tick; it does not invert them.
    click("反选");
    EXPECT_TRUE(ticked_boxes().empty());
  });
  EXPECT_EQ(g.w.registry.journal().size(), writes);
  EXPECT_EQ(values(), stored);

  with_window([&] {
    click("全选");
    click("应用");
  });
  EXPECT_EQ(values().size(), 43u);
  EXPECT_EQ(ticks_at_opening(), all_boxes());
}

TEST(P2pBlockGuardTest, WhileLockedTheMenuOnlyAsksForThePassword) {
  GuardWorld g;
  g.configure();
  g.start();
  std::vector<std::string> shown;
  std::string typed = "wrong";
  g.w.gui.on_modal([&](std::string_view form) {
    shown.emplace_back(form);
    if (form != forms::kPasswordPromptWindow) return;
    g.w.gui.type_text(form, "编辑框1", typed);
    g.w.gui.click(form, "按钮1");
  });
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kP2pMenu));
  EXPECT_EQ(shown, std::vector<std::string>{forms::kPasswordPromptWindow});
  EXPECT_EQ(g.app->management.management_state, "0");
  EXPECT_EQ(g.app->management.pending_operation, "日志操作");

  // The right password unlocks and opens nothing; the next choice opens the window.
  shown.clear();
  typed = kPassword;
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kP2pMenu));
  EXPECT_EQ(shown, std::vector<std::string>{forms::kPasswordPromptWindow});
  EXPECT_EQ(g.app->management.management_state, "1");
  shown.clear();
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kP2pMenu));
  EXPECT_EQ(shown, std::vector<std::string>{kP2pBlockWindow});
  EXPECT_FALSE(g.w.registry.exists(kKey, "kugou.exe"));
}

// Explorer applies the list only while the DWORD "DisallowRun" beside it is 1.
TEST_F(P2pBlockTest, BlockingAProgramSwitchesThePolicyOnAndNothingSwitchesItOff) {
  apply_ticks({});
  EXPECT_FALSE(g.w.registry.exists(kPolicyKey, "DisallowRun"));  // nothing blocked, nothing switched
  apply_ticks({"酷狗音乐"});
  EXPECT_EQ(g.w.registry.read_dword(kPolicyKey, "DisallowRun"), 1u);
  EXPECT_EQ(values(), (std::map<std::string, std::string>{{"kugou.exe", "kugou.exe"}}));
  // Unblocking every program leaves the switch on: another tool may rely on it.
  apply_ticks({});
  EXPECT_TRUE(values().empty());
  EXPECT_EQ(g.w.registry.read_dword(kPolicyKey, "DisallowRun"), 1u);
  // A switch that another tool turned off is turned on again by the next block only.
  ASSERT_TRUE(g.w.registry.write_dword(kPolicyKey, "DisallowRun", 0));
  apply_ticks({});
  EXPECT_EQ(g.w.registry.read_dword(kPolicyKey, "DisallowRun"), 0u);
  apply_ticks({"P8"});
  EXPECT_EQ(g.w.registry.read_dword(kPolicyKey, "DisallowRun"), 1u);
}

TEST_F(P2pBlockTest, AnApplyTheRegistryRefusesIsNotReportedAsDone) {
  g.w.registry.write(kKey, "P8.exe", "P8.exe");
  const struct {
    const char* why;
    bool unreadable;
    std::vector<std::string> ticks;
  } cases[] = {
      {"writes refused", false, {"酷狗音乐"}},
      {"a value that cannot be deleted", false, {}},
      {"a store that cannot be read", true, {"酷狗音乐"}},
  };
  for (const auto& c : cases) {
    const std::size_t mark = g.mark();
    const std::size_t ops = g.w.registry.journal().size();
    with_window([&] {
      click("反选");
      for (const std::string& box : c.ticks) click(box);
      g.w.registry.set_changes_fail(!c.unreadable);
      g.w.registry.set_unreadable(c.unreadable);
      click("应用");
      g.w.registry.set_changes_fail(false);
      g.w.registry.set_unreadable(false);
    });
    EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{kFailed}) << c.why;
    EXPECT_EQ(values(), (std::map<std::string, std::string>{{"P8.exe", "P8.exe"}})) << c.why;
    EXPECT_FALSE(g.w.registry.exists(kPolicyKey, "DisallowRun")) << c.why;
    // A store that cannot be read is not even tried.
    if (c.unreadable) {
      EXPECT_EQ(g.w.registry.journal().size(), ops);
    }
  }
}

}  // namespace
}  // namespace tav
