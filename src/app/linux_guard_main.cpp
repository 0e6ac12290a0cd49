// The guard on Linux: the real start-up and page scan on the headless desktop. Pages in
// the program folder's "desktop" folder stand for open browser windows; with a run time
// set, the run ends with a report of the block log and the rewritten pages, in UTF-8.
#include <cstdio>

#include "app/linux_machine.h"
#include "app/sample_desktop.h"
#include "forms/forms.h"
#include "platform/posix/code_page_posix.h"
#include "shell/startup.h"

int main() {
  app::LinuxMachine machine;
  rt::Services& services = machine.services();
  const std::string folder = services.settings.program_folder;
  const std::vector<app::SamplePage> pages =
      app::put_sample_pages(services.files, machine.desktop(), folder);
  if (machine.run_ms() > 0) {
    machine.end_after(machine.run_ms(), [&] {
      const std::string log = services.gui.text(forms::kMainWindow, forms::mw::kBlockLogBox);
      const std::string report = app::write_run_report(services.files, folder, log, pages);
      const std::string shown = px::utf8_from_cp936(report).value_or(report);
      std::fwrite(shown.data(), 1, shown.size(), stdout);
      std::fflush(stdout);
    });
  }
  return tav::start_main_program(services);
}
