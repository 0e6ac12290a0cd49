// Escaping of values that go into a web address.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The value's bytes as they go into a query: the letters A to Z and a to z, the digits
// and "-", ".", "_", "~" stay as they are; every other byte, a space and each byte of a
// double-byte character included, becomes "%" and two upper-case hexadecimal digits.
// The bytes are taken as they stand (code page 936 in the core), so no value can add a
// key or a fragment to the address it is put into.
std::string percent_encode(std::string_view value);

}  // namespace rt
