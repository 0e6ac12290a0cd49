// The guard on Linux: the real start-up and page scan on the headless desktop.
#include "app/linux_machine.h"
#include "shell/startup.h"

int main() {
  app::LinuxMachine machine;
  return tav::start_main_program(machine.services());
}
