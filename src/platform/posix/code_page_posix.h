// Conversion between the core's code page 936 texts and the UTF-8 that Linux uses for
// file names, done with ICU's "windows-936" converter so that the mapping is the one
// Windows itself applies to ANSI texts.
#pragma once

#include <unicode/ucnv.h>

#include <optional>
#include <string>
#include <string_view>

namespace px {

// Makes the converter write what Windows writes for a UTF-16 unit that code page 936
// cannot hold: one "?" for each unit. ICU's own substitution writes nothing for
// default-ignorable characters (U+200B, U+FEFF) and one "?" for a surrogate pair.
void substitute_as_windows(UConverter* converter, UErrorCode* err);

// Strict conversions: nothing when the input holds a byte sequence that has no
// counterpart, so that a damaged name never silently becomes another file's name.
std::optional<std::string> utf8_from_cp936(std::string_view cp936);
std::optional<std::string> cp936_from_utf8(std::string_view utf8);

// For texts that must be read whatever they hold, as a browser decodes a page: a byte
// sequence without a counterpart becomes U+FFFD and the bytes after it convert as usual.
std::string utf8_from_cp936_lenient(std::string_view cp936);

// For texts that must be shown whatever they hold (the executable's folder, the
// temporary folder): characters without a counterpart become "?".
std::string cp936_from_utf8_lenient(std::string_view utf8);

// A core path as the system's name: UTF-8, with every "\" turned into "/". The
// separators are replaced only after the conversion, because in code page 936 the byte
// of "\" also serves as the trail byte of some double-byte characters.
// Nothing when the path does not convert or holds a zero byte.
std::optional<std::string> native_path(std::string_view cp936_path);

}  // namespace px
