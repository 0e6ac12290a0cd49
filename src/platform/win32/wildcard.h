// File-name patterns as the runtime matches them: "*" stands for any run of characters,
// "?" for exactly one, and letters compare ignoring ASCII case. A double-byte character
// of code page 936 counts as one character, and its trail byte is never folded. As on
// Windows, a pattern ending in ".*" also fits a name without an extension.
#pragma once

#include <string_view>

namespace w32 {

bool matches_wildcard(std::string_view name, std::string_view pattern);

}  // namespace w32
