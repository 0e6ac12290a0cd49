// Number rules that several conversions share: how the runtime turns a number into one
// byte, and how a hexadecimal digit is valued.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tav::detail {

// The runtime's number-to-byte conversion: the number truncated toward zero, its low
// eight bits kept. Values beyond the 64-bit range are clamped first, so that no input
// makes the conversion undefined.
inline std::uint8_t number_to_byte(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  constexpr double kLimit = 9.2233720368547758e18;  // 2^63
  if (t >= kLimit) return 0xFF;
  if (t < -kLimit) return 0;
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(t)) & 0xFF);
}

// The value of an upper-case hexadecimal digit, or -2 for any other byte: its place in
// "0123456789ABCDEF" counted from 0, where a byte that is not there has the place -1
// counted from 1. Callers upper-case the text first.
inline int hex_place(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -2;
}

}  // namespace tav::detail
