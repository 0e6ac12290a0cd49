#include "platform/posix/shell_posix.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/posix/code_page_posix.h"

extern char** environ;

namespace px {
namespace {

int wait_for_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<int> ShellPosix::start(std::string_view address) {
  if (address.empty() || address.front() == '-') return std::nullopt;
  const auto utf8 = utf8_from_cp936(address);
  if (!utf8 || utf8->find('\0') != std::string::npos) return std::nullopt;
  std::string program = m_program;
  std::string argument = *utf8;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return std::nullopt;
  return pid;
}

bool ShellPosix::open_address(std::string_view address) {
  const auto pid = start(address);
  if (!pid) return false;
  // The opener may stay until the browser closes; a thread of its own collects it then,
  // so that no finished opener is left behind as a zombie and nobody waits for it.
  try {
    std::thread([p = *pid] { wait_for_exit(p); }).detach();
  } catch (const std::system_error&) {
    // Without a thread the opener stays a zombie until this process ends; it has
    // started, which is what the caller asked.
  }
  return true;
}

std::optional<int> ShellPosix::open_and_wait_for_testing(std::string_view address) {
  const auto pid = start(address);
  if (!pid) return std::nullopt;
  return wait_for_exit(*pid);
}

}  // namespace px
