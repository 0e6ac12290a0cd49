// The Windows programs' machine: the GUI on real windows, the desktop's window services,
// the tray and the clock of Windows, with the machine's files, registry, processes,
// network, shell and crypto. The program folder is the executable's folder.
#pragma once

#include <memory>

#include "platform/win32/clock_win32.h"
#include "platform/win32/com_apartment_win32.h"
#include "platform/win32/desktop_win32.h"
#include "platform/win32/gui_win32.h"
#include "platform/win32/tray_win32.h"
#include "runtime/services.h"
#include "runtime/system_text.h"

namespace app {

class Win32Machine {
 public:
  Win32Machine();
  rt::Services& services() { return *m_services; }

 private:
  w32::ComApartment m_com;
  w32::ClockWin32 m_clock;
  // The GUI is declared before the desktop so that it goes after it: the desktop first
  // hands every window back its own procedure, and no window still open then can send a
  // message into the core's procedures.
  w32::GuiWin32 m_gui;
  w32::DesktopWin32 m_desktop;
  w32::TrayWin32 m_tray;
  std::unique_ptr<rt::FileSystem> m_files;
  std::unique_ptr<rt::Registry> m_registry;
  std::unique_ptr<rt::Processes> m_processes;
  std::unique_ptr<rt::Shell> m_shell;
  std::unique_ptr<rt::Network> m_network;
  std::unique_ptr<rt::Crypto> m_crypto;
  std::unique_ptr<rt::ObjectFactory> m_objects;
  std::unique_ptr<rt::SystemText> m_system_text;
  std::unique_ptr<rt::Libraries> m_libraries;
  std::unique_ptr<rt::Services> m_services;
};

}  // namespace app
