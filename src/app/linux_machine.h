// The Linux programs' machine: the headless GUI and desktop on the real-time clock, with
// the machine's real files, registry store, processes, network and crypto.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/headless/desktop_headless.h"
#include "platform/headless/gui_headless.h"
#include "platform/headless/scheduler.h"
#include "platform/headless/services_headless.h"
#include "runtime/services.h"
#include "runtime/system_text.h"

namespace app {

class LinuxMachine {
 public:
  // The program folder is the executable's folder unless the settings file beside the
  // executable ("linux.ini", section [settings], key program_folder) names another.
  LinuxMachine();
  rt::Services& services() { return *m_services; }
  hl::DesktopHeadless& desktop() { return m_desktop; }
  hl::GuiHeadless& gui() { return m_gui; }

  // How long a run lasts, in ms of real time, from linux.ini [settings] run_ms; 0 (the
  // default) runs until the program ends itself.
  std::uint32_t run_ms() const { return m_run_ms; }
  // After ms of real time, runs before_end and then ends the program with exit code 0.
  void end_after(std::uint32_t ms, std::function<void()> before_end);

 private:
  hl::RealClock m_clock;
  hl::DesktopHeadless m_desktop;
  hl::GuiHeadless m_gui{m_desktop, m_clock};
  hl::TrayHeadless m_tray;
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
  std::uint32_t m_run_ms = 0;
};

}  // namespace app
