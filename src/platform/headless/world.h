// One headless machine for tests: the desktop, the GUI on a virtual clock, the headless
// services, and the machine's real files and crypto under a fresh program folder.
#pragma once

#include <memory>
#include <string>

#include "platform/headless/desktop_headless.h"
#include "platform/headless/gui_headless.h"
#include "platform/headless/libraries_headless.h"
#include "platform/headless/scheduler.h"
#include "platform/headless/services_headless.h"
#include "runtime/native.h"
#include "runtime/services.h"
#include "runtime/system_text.h"

namespace hl {

class World {
 public:
  // A new, empty program folder in the machine's temporary folder, removed again when the
  // world goes away.
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  VirtualClock clock;
  DesktopHeadless desktop;
  GuiHeadless gui{desktop, clock};
  RegistryHeadless registry;
  ProcessesHeadless processes;
  ShellHeadless shell;
  NetworkHeadless network;
  TrayHeadless tray;
  ObjectFactoryHeadless objects;
  std::unique_ptr<rt::FileSystem> files;
  std::unique_ptr<rt::Crypto> crypto;
  std::unique_ptr<rt::SystemText> system_text;
  LibrariesHeadless libraries{*files};
  rt::Services services;

  // The program folder as the core sees it (code page 936, no trailing separator).
  const std::string& folder() const { return services.settings.program_folder; }
  // Writes a file under the program folder ("\"-separated relative path), making folders.
  void put_file(std::string_view relative, std::string_view bytes);
  std::string read_file(std::string_view relative) const;
  bool has_file(std::string_view relative) const;

 private:
  std::string m_native_folder;
};

}  // namespace hl
