// The machine's own fixtures: its registry, files and processes through the native
// factories, and the GUI its programs run on, in real time.
#include <memory>

#include "contract/machines.h"
#include "runtime/native.h"
#include "runtime/text.h"

#if defined(_WIN32)
#include "platform/win32/clock_win32.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/gui_win32.h"
#include "platform/win32/testing_win32.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include "contract/headless_gui_fixture.h"
#include "platform/headless/scheduler.h"
#include "platform/posix/code_page_posix.h"
#include "platform/posix/process_testing.h"
#endif

namespace contract {
namespace {

std::uint32_t process_id() {
#if defined(_WIN32)
  return w32::testing::process_id();
#else
  return static_cast<std::uint32_t>(getpid());
#endif
}

// A fresh temporary folder that goes, with all it holds, with the object.
class ScratchFolder {
 public:
  ScratchFolder() : m_files(rt::make_native_file_system()), m_path(rt::make_temporary_folder()) {}
  ~ScratchFolder() {
    if (!m_path.empty()) m_files->delete_folder(m_path);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return m_path; }
  rt::FileSystem& files() { return *m_files; }

 private:
  std::unique_ptr<rt::FileSystem> m_files;
  std::string m_path;
};

class NativeRegistry : public RegistryFixture {
 public:
  NativeRegistry()
      : m_registry(rt::make_native_registry(store_path())),
        m_root("Software\\TavrinContract\\" + unique_text("run")) {}
  ~NativeRegistry() override {
#if defined(_WIN32)
    w32::testing::delete_registry_tree(m_root);
#endif
  }
  rt::Registry& registry() override { return *m_registry; }
  const std::string& root() const override { return m_root; }
  bool damage_store() override {
#if defined(_WIN32)
    return false;
#else
    // The store as a write torn in the middle of a record leaves it.
    const std::string torn = m_store.files().read_all(store_path());
    return m_store.files().write_file(store_path(), torn.substr(0, torn.size() - 2));
#endif
  }

 private:
  std::string store_path() { return m_store.path() + "\\registry.ini"; }

  ScratchFolder m_store;  // the store of the Linux registry; unused on Windows
  std::unique_ptr<rt::Registry> m_registry;
  std::string m_root;
};

class NativeFiles : public FilesFixture {
 public:
  rt::FileSystem& files() override { return m_folder.files(); }
  const std::string& folder() const override { return m_folder.path(); }
  std::optional<std::string> system_ini_read(std::string_view path, std::string_view section,
                                             std::string_view key) override {
#if defined(_WIN32)
    return w32::testing::system_profile_string(path, section, key);
#else
    (void)path, (void)section, (void)key;
    return std::nullopt;
#endif
  }
  bool make_read_only(std::string_view path) override {
#if defined(_WIN32)
    return w32::testing::set_read_only(path);
#else
    const auto native = px::native_path(path);
    return native && ::chmod(native->c_str(), 0444) == 0;
#endif
  }

 private:
  ScratchFolder m_folder;
};

bool copy_program(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  std::string source = from;
  // The build names the program with its path on the build machine; under Wine the root
  // of that file system is drive Z:.
  if (!source.empty() && source[0] == '/') source = "Z:" + source;
  return w32::testing::copy_file(source, to);
#else
  return px::testing::copy_executable(from, to);
#endif
}

class NativeProcesses : public ProcessesFixture {
 public:
  explicit NativeProcesses(const std::string& built) : m_processes(rt::make_native_processes()) {
    // The name is the run's own, so that ending it by name cannot end another test's.
    const std::string path = m_folder.path() + "/" + unique_text("contract-sleeper-") + ".exe";
    if (copy_program(built, path)) m_program = path;
  }
  ~NativeProcesses() override {
    if (!m_program.empty()) m_processes->end_by_name(m_program.substr(m_program.find_last_of("\\/") + 1));
  }
  rt::Processes& processes() override { return *m_processes; }
  const std::string& program() const override { return m_program; }
  int tries() const override { return 100; }
  void pause() override {
#if defined(_WIN32)
    w32::testing::sleep_ms(100);
#else
    usleep(100 * 1000);
#endif
  }

 private:
  ScratchFolder m_folder;
  std::unique_ptr<rt::Processes> m_processes;
  std::string m_program;
};

#if defined(_WIN32)
class Win32Gui : public GuiFixture {
 public:
  rt::Gui& gui() override { return m_gui; }
  rt::Desktop& desktop() override { return m_desktop; }
  rt::WindowHandle add_foreign_window(std::string_view class_name, std::string_view title,
                                      rt::WindowHandle parent) override {
    return m_desktop.create_window_for_testing(class_name, title, parent);
  }
  void run_for(std::uint32_t ms) override {
    const std::uint64_t end = m_clock.milliseconds() + ms;
    for (std::uint64_t now = m_clock.milliseconds(); now < end; now = m_clock.milliseconds()) {
      w32::testing::wait_for_message(static_cast<std::uint32_t>(end - now));
      m_gui.process_events();
    }
  }
  bool type_wide_text(std::string_view form, std::string_view control, std::u16string_view text) override {
    const rt::WindowHandle window = m_gui.window_handle(form, control);
    return window != 0 && w32::testing::set_window_text_wide(window, text);
  }
  bool in_sight(std::string_view form, std::string_view control) override {
    return w32::testing::control_in_sight(m_gui.window_handle(form), m_gui.window_handle(form, control));
  }
  bool slider_vertical(std::string_view form, std::string_view control) override {
    return w32::testing::slider_is_vertical(m_gui.window_handle(form, control));
  }
  std::vector<ShownColumn> list_view_columns(std::string_view form, std::string_view control) override {
    std::vector<ShownColumn> shown;
    for (const auto& c : w32::testing::list_view_columns(m_gui.window_handle(form, control))) {
      shown.push_back({c.title, c.width});
    }
    return shown;
  }
  int screen_height() override { return w32::testing::screen_height(); }

 private:
  w32::ClockWin32 m_clock;
  // The GUI goes after the desktop, which first hands every window its own procedure.
  w32::GuiWin32 m_gui;
  w32::DesktopWin32 m_desktop;
};
#else
class RealTimeHeadlessGui : public HeadlessGuiFixture<hl::RealClock> {
 public:
  void run_for(std::uint32_t ms) override {
    const std::uint64_t end = m_clock.milliseconds() + ms;
    for (std::uint64_t now = m_clock.milliseconds(); now < end; now = m_clock.milliseconds()) {
      if (m_clock.timers().next_deadline() <= end) {
        m_clock.wait_and_fire();
      } else {
        m_clock.sleep(static_cast<int>(end - now));
      }
    }
  }
};
#endif

}  // namespace

std::string unique_text(std::string_view base) { return std::string(base) + rt::int_text(process_id()); }

Backend<RegistryFixture> native_registry() {
  return {"native", [] { return std::make_unique<NativeRegistry>(); }};
}

Backend<FilesFixture> native_files() {
  return {"native", [] { return std::make_unique<NativeFiles>(); }};
}

Backend<ProcessesFixture> native_processes(std::string program_path) {
  return {"native", [program_path] { return std::make_unique<NativeProcesses>(program_path); }};
}

#if defined(_WIN32)
Backend<GuiFixture> win32_gui() {
  return {"win32", [] { return std::make_unique<Win32Gui>(); }};
}

Backend<GuiFixture> native_gui() {
  return {"win32", [] { return std::make_unique<Win32Gui>(); }};
}
#else
Backend<GuiFixture> native_gui() {
  return {"headless_real_time", [] { return std::make_unique<RealTimeHeadlessGui>(); }};
}
#endif

}  // namespace contract
