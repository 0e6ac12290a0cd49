// Helpers for tests that run against the real Windows: what they need of the system
// beside the back end's own services, kept here so that no test calls Windows itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace w32::testing {

// The id of the running process.
std::uint32_t process_id();
// Removes the key of HKEY_CURRENT_USER with everything under it.
bool delete_registry_tree(std::string_view key);
// GetPrivateProfileStringW with no default: the system's own answer for the INI file.
std::string system_profile_string(std::string_view path, std::string_view section, std::string_view key);
// Copies a file, replacing the target.
bool copy_file(std::string_view from, std::string_view to);
// Waits ms, handling nothing.
void sleep_ms(std::uint32_t ms);
// Waits up to ms for a message to arrive in the thread's queue.
void wait_for_message(std::uint32_t ms);

// The screen's height in pixels.
int screen_height();
// Whether the screen shows some of the control: it and its window are visible, the window
// is not minimised, and the control's rectangle meets the window's client area.
bool control_in_sight(std::uint32_t window, std::uint32_t control);
// Whether the window is a slider that runs from top to bottom.
bool slider_is_vertical(std::uint32_t slider);

// A program a test starts with a command line (the program's quoted path is put in
// front); ended, if it still runs, when the object goes.
class ChildProcess {
 public:
  ChildProcess(std::string_view path, std::string_view arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  bool started() const { return m_process != nullptr; }

 private:
  void* m_process = nullptr;
};

}  // namespace w32::testing
