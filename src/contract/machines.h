// The back ends that the contract tests of each service run against: every one that
// builds on this machine (headless and posix on Linux; headless and win32 on Windows).
// Each service's tests are written once, over these fixtures, so that the fakes cannot
// drift from the real systems.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/gui.h"
#include "runtime/services.h"
#include "runtime/window.h"

namespace contract {

// A text that no other test process of this run uses: window titles and registry keys
// are shared by every process on the desktop.
std::string unique_text(std::string_view base);

// A registry whose values live under a scratch key of their own; the key goes with
// the fixture.
class RegistryFixture {
 public:
  virtual ~RegistryFixture() = default;
  virtual rt::Registry& registry() = 0;
  virtual const std::string& root() const = 0;  // the scratch key, "\"-separated
  // Damages the store as a torn or foreign file would; false for a back end without a
  // store of its own that could be damaged (Windows' registry).
  virtual bool damage_store() = 0;
};

// Real files under a fresh folder, removed with the fixture.
class FilesFixture {
 public:
  virtual ~FilesFixture() = default;
  virtual rt::FileSystem& files() = 0;
  virtual const std::string& folder() const = 0;
  // The system's own profile-string reader (GetPrivateProfileStringW), where the system
  // has one; the INI rules are the same as its rules.
  virtual std::optional<std::string> system_ini_read(std::string_view path, std::string_view section,
                                                     std::string_view key) = 0;
  // Marks the file read-only as the system marks it: the read-only attribute on Windows,
  // no write permission for anyone on Linux.
  virtual bool make_read_only(std::string_view path) = 0;
};

// Processes, with a program that runs until it is ended.
class ProcessesFixture {
 public:
  virtual ~ProcessesFixture() = default;
  virtual rt::Processes& processes() = 0;
  // The full path of a program of a name of its own, which runs until it is ended.
  virtual const std::string& program() const = 0;
  // Real processes take a moment to start and to go: a condition is tried this often,
  // with a pause between tries.
  virtual int tries() const = 0;
  virtual void pause() = 0;
};

// A column header of a list view as the screen shows it.
struct ShownColumn {
  std::string title;
  int width = 0;
  bool operator==(const ShownColumn&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const ShownColumn& c) {
  return out << '"' << c.title << "\" " << c.width;
}

// A GUI and its desktop, and the time that drives their timers.
class GuiFixture {
 public:
  virtual ~GuiFixture() = default;
  virtual rt::Gui& gui() = 0;
  virtual rt::Desktop& desktop() = 0;
  // A window of another program: top-level when parent is 0, hidden either way.
  virtual rt::WindowHandle add_foreign_window(std::string_view class_name, std::string_view title,
                                              rt::WindowHandle parent = 0) = 0;
  // Lets ms pass, the GUI's events (its timers among them) handled on the way.
  virtual void run_for(std::uint32_t ms) = 0;
  // Types the text into the control as the keyboard hands it to Windows, in UTF-16,
  // whether or not code page 936 can hold it.
  virtual bool type_wide_text(std::string_view form, std::string_view control, std::u16string_view text) = 0;
  // What the screen shows, as a user sees it. A control is in sight when its window is
  // shown and not minimised, it and every container holding it are shown (a tab control
  // shows its current page only), and some of it lies within the window's client area.
  virtual bool in_sight(std::string_view form, std::string_view control) = 0;
  virtual bool slider_vertical(std::string_view form, std::string_view control) = 0;
  // The column headers of a list view, left to right.
  virtual std::vector<ShownColumn> list_view_columns(std::string_view form, std::string_view control) = 0;
  virtual int screen_height() = 0;
};

// Libraries, with the project's stand-in skin library to load, and what its two exports
// were called with.
class LibrariesFixture {
 public:
  struct SkinCalls {
    std::string log;      // 'A' per SkinH_AttachRes, 'E' per SkinH_SetAero, since the fixture was made
    std::string library;  // the file of the library that the last call reached
    bool skin_address_was_null = false;
    std::int32_t skin_size = 0;
    std::string skin;
    bool password_address_was_null = false;
    std::string password;
    std::int32_t hue = 0, saturation = 0, brightness = 0, aero = 0;
  };

  virtual ~LibrariesFixture() = default;
  virtual rt::Libraries& libraries() = 0;
  // A fresh folder, removed with the fixture.
  virtual const std::string& folder() const = 0;
  virtual bool put_skin_library(std::string_view path) = 0;
  // While the fixture lives, the system searches the folder for a library named without a
  // path, where the system has such a search.
  virtual void search_for_libraries_in(std::string_view folder) = 0;
  virtual SkinCalls skin_calls() = 0;
};

template <typename Fixture>
struct Backend {
  std::string name;
  std::function<std::unique_ptr<Fixture>()> make;
};

// Test reports name a back end by its name.
template <typename Fixture>
void PrintTo(const Backend<Fixture>& backend, std::ostream* out) {
  *out << backend.name;
}

// What each back end provides; the native ones are the machine's (posix or win32).
Backend<RegistryFixture> headless_registry();
Backend<RegistryFixture> native_registry();
Backend<FilesFixture> native_files();
Backend<ProcessesFixture> headless_processes();
// program_path: a built program that waits until it is ended; it is copied under a
// name of its own.
Backend<ProcessesFixture> native_processes(std::string program_path);
// The headless GUI on the virtual clock.
Backend<GuiFixture> headless_gui();
// The GUI that the machine's programs run on, in real time: the headless GUI on the
// real clock on Linux, real windows on Windows.
Backend<GuiFixture> native_gui();
#if defined(_WIN32)
// Real windows, for the tests that need no time to pass.
Backend<GuiFixture> win32_gui();
#endif
// The headless libraries over the machine's files, and on Windows the system's loader
// with the stand-in skin library that the build made.
Backend<LibrariesFixture> headless_libraries();
#if defined(_WIN32)
Backend<LibrariesFixture> win32_libraries();
#endif

}  // namespace contract
