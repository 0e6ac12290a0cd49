#include "watchdog/process_check.h"

#include "runtime/text.h"

namespace tav {

std::optional<bool> is_process_running(const rt::Processes& processes, std::string_view name) {
  const std::optional<std::vector<std::string>> names = processes.list();
  if (!names) return std::nullopt;
  for (const std::string& running : *names) {
    if (rt::equals_ignore_case(running, name)) return true;
  }
  return false;
}

bool start_if_not_running(rt::Processes& processes, std::string_view name, std::string_view path) {
  const std::optional<bool> running = is_process_running(processes, name);
  // Without a list the program may well be running; starting it on every such tick
  // would pile up copies, so the tick is skipped instead.
  if (!running.has_value() || *running) return false;
  processes.start(path);
  return true;
}

}  // namespace tav
