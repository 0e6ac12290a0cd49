// The watchdog on Linux: the hidden window and its restart timer on the headless GUI,
// with the machine's real processes and the real-time clock.
#include "app/linux_machine.h"
#include "watchdog/watchdog.h"

int main() {
  app::LinuxMachine machine;
  return tav::start_watchdog_program(machine.services());
}
