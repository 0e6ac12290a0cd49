// Processes of the machine: the Toolhelp snapshot for the list, CreateProcessW to start a
// program, and TerminateProcess for the current user's processes of a name.
#pragma once

#include "runtime/services.h"

namespace w32 {

class ProcessesWin32 : public rt::Processes {
 public:
  std::optional<std::vector<std::string>> list() const override;
  // The full path is the application name, so that Windows never searches for the
  // program; the command line is only the quoted path, so that no argument is given.
  bool start(std::string_view path) override;
  // Ends every process of the name whose token belongs to the current user, and waits
  // briefly for each to be gone, so that a list taken afterwards no longer shows it.
  // The calling process itself is never ended.
  int end_by_name(std::string_view name) override;
};

}  // namespace w32
