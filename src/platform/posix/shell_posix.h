// Opening addresses in the user's browser on Linux, through the desktop's opener.
#pragma once

#include <optional>
#include <string>

#include "runtime/services.h"

namespace px {

class ShellPosix : public rt::Shell {
 public:
  // program: the opener, looked up on PATH; "xdg-open" unless a test gives another.
  explicit ShellPosix(std::string program = "xdg-open") : m_program(std::move(program)) {}

  // Starts the opener with the address (in UTF-8) as its one argument, without a shell
  // and without waiting; the opener is reaped when it ends. False when the address is
  // empty, cannot be converted, starts with "-" (the opener would take it for an
  // option) or the opener cannot be started.
  bool open_address(std::string_view address) override;

  // Runs the opener as open_address does and waits for it: its exit status, or nothing
  // when it was not started.
  std::optional<int> open_and_wait_for_testing(std::string_view address);

 private:
  // The opener's process id, or nothing when it was refused or not started.
  std::optional<int> start(std::string_view address);

  std::string m_program;
};

}  // namespace px
