// The two Linux programs keeping each other running, for real: both are copied under
// their own names into a fresh program folder, with a registry store that marks the
// guard as configured, and the test ends by process id only what runs from that folder.
// The guarded exit is not played here: it needs the operation password typed into the
// guard's own prompt, which no other process can reach on the headless desktop, so the
// virtual-clock tests of the keeper cover what follows it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "platform/posix/process_testing.h"
#include "platform/posix/processes_posix.h"
#include "runtime/native.h"
#include "runtime/text.h"
#include "shell/startup.h"
#include "watchdog/process_check.h"

namespace {

using px::testing::pids_running;

constexpr int kPollMs = 100;

bool contains(const std::vector<pid_t>& pids, pid_t pid) {
  return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

class WatchdogPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::optional<std::vector<std::string>> names = m_processes.list();
    ASSERT_TRUE(names.has_value());
    for (const std::string& name : *names) {
      if (rt::equals_ignore_case(name, tav::kGuardProgramName) ||
          rt::equals_ignore_case(name, tav::kWatchdogProgramName)) {
        GTEST_SKIP() << "a process named " << name << " that this test did not start is running";
      }
    }
    m_folder = px::testing::make_scratch_folder("tavrin-pair");
    ASSERT_FALSE(m_folder.empty());
    guard = m_folder + "/" + tav::kGuardProgramName;
    watchdog = m_folder + "/" + tav::kWatchdogProgramName;
    ASSERT_TRUE(px::testing::copy_executable(TAVRIN_GUARD_BUILT, guard));
    ASSERT_TRUE(px::testing::copy_executable(TAVRIN_WATCHDOG_BUILT, watchdog));
    // With an operation password stored, the guard's start-up runs its keeper timer.
    const std::unique_ptr<rt::Registry> registry = rt::make_native_registry(m_folder + "\\registry.ini");
    ASSERT_TRUE(registry->write(tav::kPasswordKey, tav::kPasswordValue, "configured"));
  }

  void TearDown() override {
    end_everything_started();
    px::testing::remove_tree(m_folder);
  }

  // The first live process of the program that is not one of before, waiting up to
  // timeout_ms for it; 0 when none came.
  pid_t wait_for_process(const std::string& program, const std::vector<pid_t>& before, int timeout_ms) {
    for (int waited = 0; waited <= timeout_ms; waited += kPollMs) {
      for (pid_t pid : pids_running(program)) {
        if (!contains(before, pid)) return pid;
      }
      usleep(kPollMs * 1000);
    }
    return 0;
  }

  // What runs from the folder, for a failure message.
  std::string running() const {
    std::string out;
    for (const std::string* program : {&guard, &watchdog}) {
      for (pid_t pid : pids_running(*program)) out += " " + std::to_string(pid) + ":" + *program;
    }
    return out.empty() ? " nothing" : out;
  }

  static void end_and_wait(pid_t pid) {
    kill(pid, SIGKILL);
    for (int waited = 0; waited < 2000 && px::testing::is_live(pid); waited += 10) usleep(10 * 1000);
  }

  // Both programs restart each other, so the ending is repeated until neither runs.
  void end_everything_started() {
    if (m_folder.empty()) return;
    for (int round = 0; round < 50; ++round) {
      std::vector<pid_t> pids = pids_running(guard);
      for (pid_t pid : pids_running(watchdog)) pids.push_back(pid);
      if (pids.empty()) return;
      for (pid_t pid : pids) kill(pid, SIGKILL);
      for (pid_t pid : pids) end_and_wait(pid);
    }
    ADD_FAILURE() << "programs of " << m_folder << " kept running";
  }

  const std::string& folder() const { return m_folder; }

  px::ProcessesPosix m_processes;
  std::string m_folder;
  std::string guard, watchdog;  // full paths of the two copies
};

TEST_F(WatchdogPairTest, EachProgramBringsTheOtherBack) {
  ASSERT_TRUE(m_processes.start(folder() + "\\" + tav::kWatchdogProgramName));
  const std::vector<pid_t> watchdogs = pids_running(watchdog);
  ASSERT_EQ(watchdogs.size(), 1u);

  // The watchdog's first tick comes 5 s after its start-up, which a machine whose disk
  // cache is still cold may take a while to reach; the times that count come after it.
  const pid_t first_guard = wait_for_process(guard, {}, 30000);
  ASSERT_NE(first_guard, 0) << "the watchdog did not start the guard; running:" << running();

  end_and_wait(first_guard);
  const pid_t second_guard = wait_for_process(guard, {first_guard}, 8000);
  ASSERT_NE(second_guard, 0) << "the watchdog did not bring the guard back; running:" << running();

  // The guard's keeper looks every 10 s once its start-up has run.
  end_and_wait(watchdogs[0]);
  EXPECT_NE(wait_for_process(watchdog, watchdogs, 12000), 0)
      << "the guard did not bring the watchdog back; running:" << running();
  EXPECT_TRUE(px::testing::is_live(second_guard));
}

}  // namespace
