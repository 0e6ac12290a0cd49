// The wildcard rules of a folder search, as Windows applies them to ANSI names.
#pragma once

#include <string_view>

namespace px {

// True when the code page 936 name fits the pattern: "*" stands for any run of
// characters, "?" for exactly one character (a double-byte character counts as one),
// ASCII letters compare without case and double-byte characters byte for byte. As on
// Windows, a pattern that ends in ".*" also fits a name without that extension, so that
// "*.*" lists every entry.
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace px
