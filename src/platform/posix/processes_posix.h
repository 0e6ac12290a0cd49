// The machine's processes on Linux, read from /proc.
//
// The name of a process is the file name of its executable as the kernel reports it
// (the target of /proc/<pid>/exe), falling back to the first word of its command line
// when that link cannot be read; never the kernel's 15-byte "comm", which would make
// "Tavringuard.exe" and "Tavringuard.exeX" look alike. Zombies have ended and are not
// listed. A started program is detached: it belongs to a new session, its parent is not
// this process, and no zombie of ours is left behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.h"

namespace px {

class ProcessesPosix : public rt::Processes {
 public:
  std::optional<std::vector<std::string>> list() const override;
  // Double fork and setsid, then execv on the full path with no arguments and no shell.
  // Answers once the program has replaced the child (or failed to), so true means the
  // program runs; it does not wait for the program to end. The program's standard
  // streams are /dev/null and it inherits no other descriptor.
  bool start(std::string_view path) override;
  // Sends SIGKILL, the counterpart of TerminateProcess: a guard or watchdog could catch
  // or ignore SIGTERM, and the exit sequence needs the watchdog gone for certain. Waits
  // up to two seconds for the processes to end, so that a list taken afterwards no longer
  // shows them.
  int end_by_name(std::string_view name) override;
};

// The name of a process from the target of its exe link and its raw command line
// (arguments separated by zero bytes): the link's file name without the kernel's
// " (deleted)" mark, else the file name of the command line's first word; nothing when
// neither names a file (kernel threads, zombies).
std::optional<std::string> process_name(std::string_view exe_target, std::string_view cmdline);

}  // namespace px
