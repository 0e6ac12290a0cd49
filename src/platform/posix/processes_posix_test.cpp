#include "platform/posix/processes_posix.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

#include "platform/posix/process_testing.h"
#include "runtime/text.h"

namespace {

using px::testing::copy_executable;
using px::testing::pids_running;

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string stat_field(pid_t pid, int field) {
  const std::string stat = px::testing::read_small_file("/proc/" + std::to_string(pid) + "/stat");
  std::size_t at = stat.rfind(')') + 2;  // field 3, the state
  for (int f = 3; f < field; ++f) at = stat.find(' ', at) + 1;
  return stat.substr(at, stat.find(' ', at) - at);
}

bool no_child_left() {
  errno = 0;
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Real programs under names of this test process's own, so that tests running side by
// side never see each other's processes. The short name is 15 bytes, the length of the
// kernel's command name, and the long one that name with one more letter.
class ProcessesPosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = px::testing::make_scratch_folder("tavrin-processes");
    ASSERT_FALSE(m_folder.empty());
    char name[32];
    std::snprintf(name, sizeof name, "tp%09d.exe", static_cast<int>(getpid()));
    short_name = name;
    long_name = short_name + "X";
    ASSERT_EQ(short_name.size(), 15u);
  }

  void TearDown() override {
    for (const std::string& path : m_programs) {
      for (pid_t pid : pids_running(path)) kill(pid, SIGKILL);
    }
    px::testing::remove_tree(m_folder);
  }

  // A copy, under the name, of a program that runs until it is ended.
  std::string runner(const std::string& name) { return copy_of("/usr/bin/yes", name); }

  std::string copy_of(const std::string& program, const std::string& name) {
    const std::string path = m_folder + "/" + name;
    if (access(program.c_str(), X_OK) != 0) ADD_FAILURE() << program << " is missing";
    EXPECT_TRUE(copy_executable(program, path));
    m_programs.push_back(path);
    return path;
  }

  // The path as the core writes it: the last separator a backslash.
  std::string core_path(const std::string& name) const { return m_folder + "\\" + name; }

  const std::string& folder() const { return m_folder; }

  px::ProcessesPosix processes;
  std::string short_name, long_name;

 private:
  std::string m_folder;
  std::vector<std::string> m_programs;
};

TEST_F(ProcessesPosixTest, StartedProgramRunsDetachedWithoutArgumentsAndLeavesNoZombie) {
  const std::string path = runner(long_name);
  ASSERT_TRUE(processes.start(core_path(long_name)));

  const std::vector<pid_t> pids = pids_running(path);
  ASSERT_EQ(pids.size(), 1u);
  const pid_t pid = pids[0];
  EXPECT_NE(getsid(pid), getsid(0));
  EXPECT_NE(stat_field(pid, 4), std::to_string(getpid()));
  // The kernel shows the new executable a moment before it has laid out the arguments,
  // and the command line reads empty until then.
  const std::string cmdline_file = "/proc/" + std::to_string(pid) + "/cmdline";
  std::string cmdline = px::testing::read_small_file(cmdline_file);
  for (int tries = 0; cmdline.empty() && tries < 500; ++tries) {
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    cmdline = px::testing::read_small_file(cmdline_file);
  }
  EXPECT_EQ(cmdline, path + std::string(1, '\0'));
  for (int stream = 0; stream <= 2; ++stream) {
    EXPECT_EQ(px::testing::link_target("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(stream)),
              "/dev/null");
  }
  EXPECT_TRUE(no_child_left());
}

TEST_F(ProcessesPosixTest, StartRefusesWhatIsNotAProgramGivenByItsFullPath) {
  const std::string plain = copy_of("/usr/bin/yes", "plain.exe");
  ASSERT_EQ(chmod(plain.c_str(), 0644), 0);
  for (const std::string& path :
       {core_path("missing.exe"), core_path("plain.exe"), core_path(""), std::string()}) {
    EXPECT_FALSE(processes.start(path)) << path;
  }

  // A bare name is refused even where it would name a program of the current folder.
  runner(long_name);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(folder().c_str()), 0);
  const bool started = processes.start(long_name);
  ASSERT_EQ(chdir(here), 0);
  EXPECT_FALSE(started);
  EXPECT_TRUE(no_child_left());
}

TEST_F(ProcessesPosixTest, ListNamesTheWholeExecutableFileName) {
  runner(long_name);
  ASSERT_TRUE(processes.start(core_path(long_name)));

  const std::optional<std::vector<std::string>> names = processes.list();
  ASSERT_TRUE(names.has_value());
  EXPECT_TRUE(has(*names, long_name));
  EXPECT_FALSE(has(*names, short_name));
}

TEST_F(ProcessesPosixTest, ZombieIsNotListed) {
  const std::string path = copy_of("/bin/true", short_name);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    execv(path.c_str(), argv);
    _exit(127);
  }
  // Waiting without reaping leaves the ended child a zombie.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  ASSERT_EQ(stat_field(child, 3), "Z");

  const std::optional<std::vector<std::string>> names = processes.list();
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(names.has_value());
  EXPECT_FALSE(has(*names, short_name));
}

TEST_F(ProcessesPosixTest, EndByNameEndsEveryProcessOfThatNameAndNoOther) {
  const std::string target = runner(long_name);
  const std::string other = runner(short_name);
  ASSERT_TRUE(processes.start(core_path(long_name)));
  ASSERT_TRUE(processes.start(core_path(long_name)));
  ASSERT_TRUE(processes.start(core_path(short_name)));

  EXPECT_EQ(processes.end_by_name(rt::ascii_upper(long_name)), 2);
  EXPECT_TRUE(pids_running(target).empty());
  const std::optional<std::vector<std::string>> names = processes.list();
  ASSERT_TRUE(names.has_value());
  EXPECT_FALSE(has(*names, long_name));
  EXPECT_EQ(pids_running(other).size(), 1u);

  EXPECT_EQ(processes.end_by_name("no-such-program.exe"), 0);
  EXPECT_EQ(processes.end_by_name(short_name), 1);
  EXPECT_TRUE(pids_running(other).empty());
}

TEST(ProcessName, ComesFromTheExecutableElseTheCommandLine) {
  using namespace std::string_literals;
  struct Case {
    std::string exe, cmdline;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"/opt/tavrin/Tavringuard.exe", "Tavringuard.exe\0"s, "Tavringuard.exe"},
      {"/opt/tavrin/Tavringuard.exe (deleted)", "", "Tavringuard.exe"},
      {"", "/usr/sbin/cron\0-f\0"s, "cron"},
      {"", "sshd: someone@pts/0\0"s, "sshd:"},
      {"", "Tavrins.exe\0"s, "Tavrins.exe"},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(px::process_name(c.exe, c.cmdline), c.name) << c.exe << " | " << c.cmdline;
  }
}

}  // namespace
