// The machine's clock: milliseconds since the system started and the local time.
#pragma once

#include "runtime/services.h"

namespace w32 {

class ClockWin32 : public rt::Clock {
 public:
  std::uint64_t milliseconds() const override;
  rt::DateTime local_time() const override;
  void sleep(int ms) override;
};

}  // namespace w32
