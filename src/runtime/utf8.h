// UTF-8 as it meets the core in files (settings a parent saved as UTF-8), converted to and
// from UTF-16; code page 936 is reached from UTF-16 through the system's text functions.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The UTF-8 byte-order mark that editors put at the start of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Every ill-formed sequence (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a value past U+10FFFF) becomes one U+FFFD for its longest valid start,
// as the Unicode standard recommends.
std::u16string utf16_from_utf8(std::string_view utf8);

// A lone surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view utf16);

}  // namespace rt
