// The shell: an address opened with the user's default program for it.
#pragma once

#include "runtime/services.h"

namespace w32 {

class ShellWin32 : public rt::Shell {
 public:
  bool open_address(std::string_view address) override;
};

}  // namespace w32
