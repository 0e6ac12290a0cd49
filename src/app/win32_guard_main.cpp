// The guard on Windows: the start-up and the page scan on real windows.
#include "app/win32_machine.h"
#include "shell/startup.h"

int main() {
  app::Win32Machine machine;
  return tav::start_main_program(machine.services());
}
