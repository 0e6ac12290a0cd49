// Helpers for tests that run against the real Windows: what they need of the system
// beside the back end's own services, kept here so that no test calls Windows itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/skin_library/skin_library_record.h"

namespace w32::testing {

// The id of the running process.
std::uint32_t process_id();
// Removes the key of HKEY_CURRENT_USER with everything under it.
bool delete_registry_tree(std::string_view key);
// GetPrivateProfileStringW with no default: the system's own answer for the INI file.
std::string system_profile_string(std::string_view path, std::string_view section, std::string_view key);
// Gives the file the read-only attribute.
bool set_read_only(std::string_view path);

// Sets the window's text as UTF-16 (SetWindowTextW), as typing into an edit box does.
bool set_window_text_wide(std::uint32_t window, std::u16string_view text);
// Copies a file, replacing the target.
bool copy_file(std::string_view from, std::string_view to);
// Waits ms, handling nothing.
void sleep_ms(std::uint32_t ms);
// Waits up to ms for a message to arrive in the thread's queue.
void wait_for_message(std::uint32_t ms);

// What the stand-in skin library was called with in the process, once a copy of it has
// been loaded there; nothing before.
std::optional<skin_library::Record> skin_library_record(std::uint32_t process_id);
// Makes the folder one that the system searches for a library named without a path
// (SetDllDirectoryW); an empty folder gives the search its default order again.
bool set_library_search_folder(std::string_view folder);
// The screen's height in pixels.
int screen_height();
// Whether the screen shows some of the control: it and its window are visible, the window
// is not minimised, and the control's rectangle meets the window's client area.
bool control_in_sight(std::uint32_t window, std::uint32_t control);
// Whether the window is a slider that runs from top to bottom.
bool slider_is_vertical(std::uint32_t slider);
// The column headers of a list view in report view, left to right (LVM_GETCOLUMNW): each
// one's title and width in pixels.
struct ListViewColumn {
  std::string title;
  int width = 0;
};
std::vector<ListViewColumn> list_view_columns(std::uint32_t list_view);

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
