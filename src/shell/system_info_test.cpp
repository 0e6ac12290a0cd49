#include "shell/system_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "forms/forms.h"
#include "runtime/text.h"
#include "shell/guard_world_test.h"

namespace tav {
namespace {

using forms::kMainWindow;
using testing::GuardWorld;
namespace mw = forms::mw;

// A script control that answers GetTrait from a table, once it has been told to speak
// VBScript and has been given the script, and writes every step into a shared log.
class FakeScriptControl : public rt::ObjectImpl {
 public:
  FakeScriptControl(const std::map<std::string, std::string>& answers,
                    std::vector<std::string>& log, hl::VirtualClock& clock)
      : m_answers(answers), m_log(log), m_clock(clock) {}

  rt::Variant get(std::string_view, const std::vector<rt::Variant>&) override { return {}; }
  bool put(std::string_view member, const rt::Variant& value) override {
    m_log.push_back(std::string(member) + "=" + value.to_text());
    if (rt::equals_ignore_case(member, "Language")) m_vbscript = value.to_text() == "VBScript";
    return true;
  }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    if (rt::equals_ignore_case(member, "ExecuteStatement")) {
      m_log.push_back("ExecuteStatement");
      m_defined = m_vbscript && args.size() == 1 && args[0].to_text() == get_trait_script();
      // WMI blocks the thread for a while; timers fall due meanwhile.
      m_clock.sleep(10000);
      return {};
    }
    if (!rt::equals_ignore_case(member, "Run") || args.size() != 2) return {};
    m_log.push_back("Run " + args[0].to_text() + " " + args[1].to_text());
    if (!m_defined || args[0].to_text() != "GetTrait") return {};
    const auto it = m_answers.find(args[1].to_text());
    return it == m_answers.end() ? rt::Variant() : rt::Variant(it->second);
  }

 private:
  const std::map<std::string, std::string>& m_answers;
  std::vector<std::string>& m_log;
  hl::VirtualClock& m_clock;
  bool m_vbscript = false;
  bool m_defined = false;
};

// Lines "<name>.<k>" for k = 1..count, joined as GetTrait joins them.
std::string lines_of(std::string_view name, int count) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back(std::string(name) + "." + std::to_string(k));
  return rt::join_text(lines, "\r\n");
}

struct Added {
  int placement;
  std::string text;
  bool operator==(const Added&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Added& a) {
  return os << "(" << a.placement << ", " << a.text << ")";
}

class SystemInfoTest : public ::testing::Test {
 protected:
  SystemInfoTest() {
    g.w.objects.add("ScriptControl", [this] {
      log.push_back("create");
      return rt::Object(std::make_shared<FakeScriptControl>(answers, log, g.w.clock));
    });
    // Every item with the number of lines the script gives on a usual computer.
    const std::pair<const char*, int> counts[] = {
        {"主板", 1}, {"CPUID", 1}, {"硬盘", 8},     {"声卡", 4},     {"显卡", 11},   {"BIOS", 7},
        {"内存", 1}, {"光驱", 4},  {"操作系统", 7}, {"高速缓存", 6}, {"系统插槽", 2}};
    for (const auto& [name, count] : counts) answers[name] = lines_of(name, count);
    answers["计算机名"] = "PC-1";
    answers["硬盘序列号"] = "硬盘.序列号:WD-1";
    answers["MAC"] = "00:1A:2B:3C:4D:5E";
  }

  // Starts a configured guard, whose first-run check fills the tree.
  std::vector<Added> start_and_read_tree() {
    g.configure();
    g.start();
    std::vector<Added> out;
    for (const auto& item : g.w.gui.tree_items(kMainWindow, mw::kSystemInfoTree)) {
      EXPECT_EQ(item.parent, 0);
      out.push_back({item.placement, item.text});
    }
    return out;
  }

  // The tree expected from the answers, with the placement of each item of a group.
  std::vector<Added> expected_tree(int os_placement, int middle_placement) const {
    std::vector<Added> out{{0, "计算机名：PC-1"}};
    auto add = [&](const char* name, int placement) {
      for (const auto& line : rt::split_text(answers.at(name), "\r\n"))
        out.push_back({placement, line});
    };
    add("操作系统", os_placement);
    for (const char* name : {"主板", "CPUID", "硬盘", "硬盘序列号", "声卡"})
      add(name, middle_placement);
    for (const char* name : {"显卡", "BIOS", "内存"}) add(name, 9);
    out.push_back({9, "MAC：" + answers.at("MAC")});
    for (const char* name : {"光驱", "高速缓存", "系统插槽"}) add(name, 9);
    return out;
  }

  GuardWorld g;
  std::map<std::string, std::string> answers;
  std::vector<std::string> log;
};

TEST_F(SystemInfoTest, EachQueryMakesAFreshScriptControlAndLetsWaitingEventsRun) {
  g.start();  // first run: nothing asked yet
  ASSERT_TRUE(log.empty());
  // A timer that falls due while the script is being executed ticks before the answer.
  g.app->handlers.add("keep_watchdog_running", [this](const rt::EventArgs&) {
    log.push_back("tick");
    return false;
  });
  g.w.gui.set(kMainWindow, mw::kWatchdogKeeperTimer, rt::Prop::TimerPeriod, std::int32_t{10000});
  answers["硬盘"] = "  硬盘.型号:ST500  \r\n硬盘.大小:466GB  ";

  EXPECT_EQ(query_system_trait(*g.app, 4), "硬盘.型号:ST500  \r\n硬盘.大小:466GB");
  const std::vector<std::string> once{"create", "Language=VBScript", "ExecuteStatement", "tick",
                                      "Run GetTrait 硬盘"};
  EXPECT_EQ(log, once);

  log.clear();
  EXPECT_EQ(query_system_trait(*g.app), "PC-1");
  EXPECT_EQ(log.front(), "create");
  EXPECT_EQ(log.back(), "Run GetTrait 计算机名");
  // Numbers outside the table ask nothing.
  log.clear();
  EXPECT_EQ(query_system_trait(*g.app, 0), "");
  EXPECT_EQ(query_system_trait(*g.app, 15), "");
  EXPECT_TRUE(log.empty());
}

TEST_F(SystemInfoTest, FillsTheTreeInItemOrderWithThePlacementNumbers) {
  const std::vector<Added> tree = start_and_read_tree();
  EXPECT_EQ(tree, expected_tree(0, 7));
  EXPECT_EQ(tree.size(), 1u + 7 + 1 + 1 + 8 + 1 + 4 + 11 + 7 + 1 + 1 + 4 + 6 + 2);
  // Fourteen queries, one script control each.
  EXPECT_EQ(std::count(log.begin(), log.end(), "create"), kSystemTraitCount);
}

TEST_F(SystemInfoTest, PlacementsFollowTheCountOfItemsAlreadyInTheTree) {
  // One operating-system line fewer moves every placement of the middle group down by one.
  answers["操作系统"] = lines_of("操作系统", 6);
  EXPECT_EQ(start_and_read_tree(), expected_tree(0, 6));
}

TEST_F(SystemInfoTest, SerialIsOneItemAndMissingFactsLeaveTheirLabelsAlone) {
  answers["硬盘序列号"] = "硬盘.序列号:A\r\nB";
  answers.erase("光驱");  // no CD drive
  answers["MAC"] = "";    // no adapter with IP enabled
  const std::vector<Added> tree = start_and_read_tree();
  EXPECT_NE(std::find(tree.begin(), tree.end(), Added{7, "硬盘.序列号:A\r\nB"}), tree.end());
  EXPECT_NE(std::find(tree.begin(), tree.end(), Added{9, "MAC："}), tree.end());
  for (const Added& a : tree) EXPECT_EQ(a.text.find("光驱"), std::string::npos) << a.text;
}

TEST_F(SystemInfoTest, WithoutAScriptControlOnlyTheLabelledItemsAreAdded) {
  g.w.objects.add("ScriptControl", [] { return rt::Object(); });
  const std::vector<Added> tree = start_and_read_tree();
  // The serial number is added unsplit, so even empty it is an item, placed from a tree
  // that holds one item.
  const std::vector<Added> expected{{0, "计算机名："}, {1 - 11, ""}, {9, "MAC："}};
  EXPECT_EQ(tree, expected);
}

TEST(GetTraitScript, HasOneCaseForEveryItemAndEndsItsLinesWithCrLf) {
  const std::string& script = get_trait_script();
  EXPECT_EQ(script.rfind("Function GetTrait(P)\r\n", 0), 0u);
  for (int n = 1; n <= kSystemTraitCount; ++n) {
    const std::string label = "Case \"" + std::string(system_trait_name(n)) + "\"\r\n";
    const std::size_t at = script.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    EXPECT_EQ(script.find(label, at + 1), std::string::npos) << label;
  }
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '\n') {
      EXPECT_TRUE(i > 0 && script[i - 1] == '\r') << i;
    }
    if (script[i] == '\r') {
      EXPECT_TRUE(i + 1 < script.size() && script[i + 1] == '\n') << i;
    }
  }
}

}  // namespace
}  // namespace tav
