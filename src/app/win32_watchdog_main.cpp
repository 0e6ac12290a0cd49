// The watchdog on Windows: its hidden window and restart timer on real windows.
#include "app/win32_machine.h"
#include "watchdog/watchdog.h"

int main() {
  app::Win32Machine machine;
  return tav::start_watchdog_program(machine.services());
}
