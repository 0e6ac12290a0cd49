#include "app/win32_machine.h"

#include "runtime/native.h"

namespace app {

Win32Machine::Win32Machine()
    : m_files(rt::make_native_file_system()),
      m_registry(rt::make_native_registry({})),
      m_processes(rt::make_native_processes()),
      m_shell(rt::make_native_shell()),
      m_network(rt::make_native_network()),
      m_crypto(rt::make_native_crypto()),
      m_objects(rt::make_native_objects()),
      m_system_text(rt::make_native_system_text()),
      m_libraries(rt::make_native_libraries()) {
  m_services.reset(new rt::Services{m_gui, m_desktop, *m_files, *m_registry, *m_processes, *m_shell,
                                    *m_network, m_clock, *m_crypto, m_tray, *m_objects,
                                    *m_system_text, *m_libraries, {}});
  m_services->settings.program_folder = rt::executable_folder();
}

}  // namespace app
