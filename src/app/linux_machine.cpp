#include "app/linux_machine.h"

#include "runtime/ini.h"
#include "runtime/native.h"

namespace app {

LinuxMachine::LinuxMachine()
    : m_files(rt::make_native_file_system()),
      m_processes(rt::make_native_processes()),
      m_shell(rt::make_native_shell()),
      m_network(rt::make_native_network()),
      m_crypto(rt::make_native_crypto()),
      m_objects(rt::make_native_objects()) {
  const std::string exe_folder = rt::executable_folder();
  std::string folder = rt::ini_read(*m_files, exe_folder + "\\linux.ini", "settings", "program_folder");
  if (folder.empty()) folder = exe_folder;
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  m_registry = rt::make_native_registry(folder + "\\registry.dat");
  m_services.reset(new rt::Services{m_gui, m_desktop, *m_files, *m_registry, *m_processes, *m_shell,
                                    *m_network, m_clock, *m_crypto, m_tray, *m_objects, {}});
  m_services->settings.program_folder = folder;
}

}  // namespace app
