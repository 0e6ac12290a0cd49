#include "app/linux_machine.h"

#include "runtime/ini.h"
#include "runtime/native.h"
#include "runtime/text.h"

namespace app {

LinuxMachine::LinuxMachine()
    : m_files(rt::make_native_file_system()),
      m_processes(rt::make_native_processes()),
      m_shell(rt::make_native_shell()),
      m_network(rt::make_native_network()),
      m_crypto(rt::make_native_crypto()),
      m_objects(rt::make_native_objects()),
      m_system_text(rt::make_native_system_text()),
      m_libraries(rt::make_native_libraries()) {
  const std::string exe_folder = rt::executable_folder();
  const std::string settings = exe_folder + "\\linux.ini";
  std::string folder = rt::ini_read(*m_files, *m_system_text, settings, "settings", "program_folder");
  const std::int32_t run_ms = rt::text_to_int(rt::ini_read(*m_files, *m_system_text, settings, "settings", "run_ms"));
  m_run_ms = run_ms > 0 ? static_cast<std::uint32_t>(run_ms) : 0;
  if (folder.empty()) folder = exe_folder;
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  m_registry = rt::make_native_registry(folder + "\\registry.dat");
  m_services.reset(new rt::Services{m_gui, m_desktop, *m_files, *m_registry, *m_processes, *m_shell,
                                    *m_network, m_clock, *m_crypto, m_tray, *m_objects,
                                    *m_system_text, *m_libraries, {}});
  m_services->settings.program_folder = folder;
  m_gui.set_stay_when_idle(true);
}

void LinuxMachine::end_after(std::uint32_t ms, std::function<void()> before_end) {
  hl::TimerQueue& timers = m_clock.timers();
  auto done = std::make_shared<bool>(false);
  timers.set(timers.new_id(), ms, m_clock.milliseconds(), [this, done, before_end] {
    if (*done) return;
    *done = true;
    if (before_end) before_end();
    m_gui.end_program(0);
  });
}

}  // namespace app
