// INI settings files read and written key by key, with the rules of the system's profile
// reader: section and key names compare ignoring ASCII case; names and values are
// trimmed of blanks; one pair of matching quotes around a value is taken off; CR LF, a
// lone CR and a lone LF each end a line; a file that starts with the UTF-8 byte-order
// mark is UTF-8, any other is code page 936, read character by character as the system
// decodes it. A missing file, section or key reads as "". Names and values cross as code
// page 936 texts, converted with the system's text functions. Shared by every back end;
// the file itself goes through FileSystem.
#pragma once

#include <string>
#include <string_view>

#include "runtime/services.h"
#include "runtime/system_text.h"

namespace rt {

std::string ini_read(const FileSystem& files, SystemText& text, std::string_view path, std::string_view section,
                     std::string_view key);

// Sets the key, adding the section and key when missing and keeping every other line of
// the file as it was, in the file's own encoding. Only what reads back as it was given
// is written: a section, key or value that the reader would cut or change (a line
// break, "]" in a section, "=" in a key, a name that ends in a lead byte and so swallows
// the "]" or "=" after it, a character the file cannot hold) is refused and nothing is
// written. A value that the reader would lose its quotes is written inside another pair.
// False when refused or when the file could not be read or written.
bool ini_write(FileSystem& files, SystemText& text, std::string_view path, std::string_view section,
               std::string_view key, std::string_view value);

}  // namespace rt
