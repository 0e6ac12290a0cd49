#include "watchdog/process_check.h"

#include <gtest/gtest.h>

#include "platform/headless/services_headless.h"

namespace {

TEST(IsProcessRunning, ComparesWholeNamesIgnoringAsciiCase) {
  struct Case {
    const char* what;
    std::vector<std::string> running;
    std::string name;
    bool expected;
  };
  const Case cases[] = {
      {"exact name", {"explorer.exe", "Tavringuard.exe"}, "Tavringuard.exe", true},
      {"upper case", {"TAVRINGUARD.EXE"}, "Tavringuard.exe", true},
      {"lower-case query", {"Tavrins.exe"}, "tavrins.exe", true},
      {"extra characters after", {"Tavringuard.exeX"}, "Tavringuard.exe", false},
      {"extra characters before", {"xTavringuard.exe"}, "Tavringuard.exe", false},
      {"a prefix of the name", {"Tavringuard"}, "Tavringuard.exe", false},
      {"the name a prefix of the query", {"Tavrins.exe"}, "Tavrins.exe.exe", false},
      {"empty list", {}, "Tavrins.exe", false},
      {"double-byte name, ASCII case ignored", {"监控.EXE"}, "监控.exe", true},
      {"double-byte names differ", {"监控.exe"}, "监听.exe", false},
  };
  for (const Case& c : cases) {
    hl::ProcessesHeadless processes;
    for (const std::string& name : c.running) processes.add_running(name);
    EXPECT_EQ(tav::is_process_running(processes, c.name), std::optional<bool>(c.expected)) << c.what;
  }
}

TEST(IsProcessRunning, TakesAFreshListOnEveryCall) {
  hl::ProcessesHeadless processes;
  EXPECT_EQ(tav::is_process_running(processes, "Tavrins.exe"), std::optional<bool>(false));
  processes.add_running("Tavrins.exe");
  EXPECT_EQ(tav::is_process_running(processes, "Tavrins.exe"), std::optional<bool>(true));
  processes.remove_running("Tavrins.exe");
  EXPECT_EQ(tav::is_process_running(processes, "Tavrins.exe"), std::optional<bool>(false));
}

TEST(IsProcessRunning, AListThatCannotBeTakenAnswersNothing) {
  hl::ProcessesHeadless processes;
  processes.add_running("Tavrins.exe");
  processes.set_list_fails(true);
  EXPECT_EQ(tav::is_process_running(processes, "Tavrins.exe"), std::nullopt);
  EXPECT_EQ(tav::is_process_running(processes, "Tavringuard.exe"), std::nullopt);
}

}  // namespace
