// The process test that both programs use to find each other, and the restart that each
// one's timer runs: the guard keeps the watchdog running and the watchdog the guard.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/services.h"

namespace tav {

// The executable file names under which the two programs look for each other.
inline constexpr char kGuardProgramName[] = "Tavrins.exe";
inline constexpr char kWatchdogProgramName[] = "Tavringuard.exe";

// Whether a running process has exactly this executable file name, ASCII case ignored.
// The list is taken afresh on every call; nothing when it could not be taken, so that a
// caller never mistakes a failed list for a machine where the program is missing.
std::optional<bool> is_process_running(const rt::Processes& processes, std::string_view name);

// Starts the program at path (full path, no arguments, without waiting) when no process
// of the name runs. A list that cannot be taken starts nothing: the next tick tries again.
// Answers whether a start was attempted; its result is not tested.
bool start_if_not_running(rt::Processes& processes, std::string_view name, std::string_view path);

}  // namespace tav
