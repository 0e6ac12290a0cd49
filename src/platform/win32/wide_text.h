// Texts at the Windows boundary. The core's texts are code page 936 bytes; the W
// functions take UTF-16. Every conversion names code page 936 itself, so the result never
// depends on the ANSI code page of the machine the program runs on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace w32 {

inline constexpr unsigned kCodePage936 = 936;

// Lenient conversions for captions and other texts that must always be shown: bytes
// without a counterpart become the code page's default character.
std::wstring wide_from_cp936(std::string_view text);
std::string cp936_from_wide(std::wstring_view text);

// Strict conversions for names: nothing when a byte sequence or character has no
// counterpart, so that a damaged name never silently becomes another file's or key's name.
std::optional<std::wstring> wide_from_cp936_strict(std::string_view text);
std::optional<std::string> cp936_from_wide_strict(std::wstring_view text);

// A core path as a Windows name: strictly converted, every "/" turned into "\". The
// separators are replaced after the conversion, because in code page 936 the byte of "\"
// and "/" can be the trail byte of a double-byte character.
std::optional<std::wstring> wide_path(std::string_view cp936_path);

// The text up to its first NUL (all of it when it holds none): for fixed-size fields.
std::string_view until_nul(std::string_view field);

}  // namespace w32
