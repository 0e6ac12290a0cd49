#include "platform/posix/processes_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/posix/code_page_posix.h"
#include "platform/posix/monotonic_posix.h"
#include "runtime/native.h"
#include "runtime/text.h"

namespace px {

namespace {

constexpr long kEndWaitMs = 2000;
constexpr std::string_view kDeletedMark = " (deleted)";

// One process as the list sees it; the name in code page 936, as the core spells it.
struct Record {
  pid_t pid = 0;
  uid_t owner = 0;
  std::string name;
};

std::string file_name_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A small file of /proc, whole; nothing when it cannot be read (the process is gone).
std::optional<std::string> read_proc_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0 || text.size() > 65536) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

std::string read_link(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), target, sizeof target);
  return n <= 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

// The state letter follows the command name in parentheses, which may itself hold ")".
bool has_ended(std::string_view stat) {
  const std::size_t close_paren = stat.rfind(')');
  if (close_paren == std::string_view::npos || close_paren + 2 >= stat.size()) return true;
  const char state = stat[close_paren + 2];
  return state == 'Z' || state == 'X' || state == 'x';
}

std::optional<Record> read_record(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  const std::optional<std::string> stat_text = read_proc_file(dir + "/stat");
  if (!stat_text || has_ended(*stat_text)) return std::nullopt;
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0) return std::nullopt;
  const std::optional<std::string> cmdline = read_proc_file(dir + "/cmdline");
  const std::optional<std::string> name = process_name(read_link(dir + "/exe"), cmdline.value_or(""));
  if (!name) return std::nullopt;
  // A name that code page 936 cannot spell keeps "?" marks, so it never equals a name
  // the core looks for.
  return Record{pid, info.st_uid, cp936_from_utf8_lenient(*name)};
}

pid_t pid_of_entry(const char* entry) {
  if (*entry < '1' || *entry > '9') return 0;
  char* end = nullptr;
  const long pid = std::strtol(entry, &end, 10);
  return (*end == '\0' && pid > 0 && pid <= INT_MAX) ? static_cast<pid_t>(pid) : 0;
}

// Every live process, in the order /proc lists them; nothing when /proc cannot be read.
std::optional<std::vector<Record>> snapshot() {
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return std::nullopt;
  std::vector<Record> records;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(proc.get());
    if (entry == nullptr) break;
    const pid_t pid = pid_of_entry(entry->d_name);
    if (pid == 0) continue;
    // A process that ends while the list is read simply drops out of it.
    if (std::optional<Record> record = read_record(pid)) records.push_back(std::move(*record));
  }
  if (errno != 0) return std::nullopt;
  return records;
}

// Descriptors that a child must not overwrite when it sets up its standard streams.
int above_standard_streams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

// Only async-signal-safe calls from here on: the caller may have other threads.
[[noreturn]] void report_and_exit(int status_fd, int error) {
  ssize_t ignored = write(status_fd, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

[[noreturn]] void exec_program(char* const argv[], int null_fd, int status_fd) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Ignored signals stay ignored across exec; the program gets the defaults instead.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) sigaction(s, &default_action, nullptr);
  for (int stream = 0; stream <= 2; ++stream) dup2(null_fd, stream);
  // Every other inherited descriptor closes at exec, the status pipe included.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  execv(argv[0], argv);
  report_and_exit(status_fd, errno);
}

// The first child leaves this process's session and hands the program to a second child,
// then ends at once; the program's parent becomes init, which reaps it.
[[noreturn]] void run_detaching_child(char* const argv[], int null_fd, int status_fd) {
  setsid();
  const pid_t program = fork();
  if (program < 0) report_and_exit(status_fd, errno);
  if (program > 0) _exit(0);
  exec_program(argv, null_fd, status_fd);
}

void reap(pid_t child) {
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// True when the child wrote an error number before the pipe closed.
bool read_start_error(int status_fd) {
  int error = 0;
  for (;;) {
    const ssize_t n = read(status_fd, &error, sizeof error);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

// Signals the process of the record; with a process descriptor, the process is named
// once more after the descriptor is held, since its id may by now belong to another.
bool end_process(const Record& record, std::vector<int>& ending) {
  const int pidfd = pidfd_open(record.pid, 0);
  if (pidfd < 0) return errno == ENOSYS && kill(record.pid, SIGKILL) == 0;
  const std::optional<Record> now = read_record(record.pid);
  if (!now || now->owner != record.owner || now->name != record.name ||
      pidfd_send_signal(pidfd, SIGKILL, nullptr, 0) != 0) {
    close(pidfd);
    return false;
  }
  ending.push_back(pidfd);
  return true;
}

// A process descriptor becomes readable when its process has ended.
void wait_for_ends(const std::vector<int>& ending) {
  std::vector<pollfd> waiting;
  for (int fd : ending) waiting.push_back(pollfd{fd, POLLIN, 0});
  const std::int64_t deadline = monotonic_ms() + kEndWaitMs;
  while (!waiting.empty()) {
    const long left = deadline - monotonic_ms();
    if (left <= 0) break;
    const int ready = poll(waiting.data(), waiting.size(), static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::erase_if(waiting, [](const pollfd& p) { return p.revents != 0; });
  }
  for (int fd : ending) close(fd);
}

}  // namespace

std::optional<std::string> process_name(std::string_view exe_target, std::string_view cmdline) {
  if (!exe_target.empty()) {
    if (exe_target.ends_with(kDeletedMark)) exe_target.remove_suffix(kDeletedMark.size());
    std::string name = file_name_of(exe_target);
    if (!name.empty()) return name;
  }
  const std::size_t end = cmdline.find_first_of(std::string_view("\0 ", 2));
  std::string name = file_name_of(cmdline.substr(0, end));
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<std::vector<std::string>> ProcessesPosix::list() const {
  std::optional<std::vector<Record>> records = snapshot();
  if (!records) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(records->size());
  for (Record& record : *records) names.push_back(std::move(record.name));
  return names;
}

bool ProcessesPosix::start(std::string_view path) {
  const std::optional<std::string> native = native_path(path);
  if (!native || !native->starts_with('/')) return false;
  const int null_fd = above_standard_streams(open("/dev/null", O_RDWR | O_CLOEXEC));
  int status_pipe[2] = {-1, -1};
  if (null_fd < 0 || pipe2(status_pipe, O_CLOEXEC) != 0) {
    if (null_fd >= 0) close(null_fd);
    return false;
  }
  const int status_read = above_standard_streams(status_pipe[0]);
  const int status_write = above_standard_streams(status_pipe[1]);
  std::string program = *native;
  char* const argv[] = {program.data(), nullptr};
  const pid_t child = (status_read < 0 || status_write < 0) ? -1 : fork();
  if (child == 0) run_detaching_child(argv, null_fd, status_write);
  close(null_fd);
  if (status_write >= 0) close(status_write);
  bool failed = child < 0;
  if (!failed) {
    reap(child);
    failed = read_start_error(status_read);
  }
  if (status_read >= 0) close(status_read);
  return !failed;
}

int ProcessesPosix::end_by_name(std::string_view name) {
  const std::optional<std::vector<Record>> records = snapshot();
  if (!records) return 0;
  const uid_t user = geteuid();
  std::vector<int> ending;
  int ended = 0;
  for (const Record& record : *records) {
    if (record.owner != user || !rt::equals_ignore_case(record.name, name)) continue;
    if (end_process(record, ending)) ++ended;
  }
  wait_for_ends(ending);
  return ended;
}

}  // namespace px

namespace rt {

std::unique_ptr<Processes> make_native_processes() { return std::make_unique<px::ProcessesPosix>(); }

}  // namespace rt
