// Milliseconds on the machine's monotonic clock, for waits and time-outs of the posix
// services. <chrono> is kept out: with code page 936 as the execution character set its
// unit suffixes do not compile.
#pragma once

#include <time.h>

#include <cstdint>

namespace px {

inline std::int64_t monotonic_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace px
