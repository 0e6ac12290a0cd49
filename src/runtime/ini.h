// INI settings files read and written key by key, with the Windows profile-string rules:
// section and key names compare ignoring ASCII case, values are trimmed of blanks, a
// missing file, section or key reads as "". Parsed byte by byte, so code page 936 names
// work. Shared by every back end; the file itself goes through FileSystem.
#pragma once

#include <string>
#include <string_view>

#include "runtime/services.h"

namespace rt {

std::string ini_read(const FileSystem& files, std::string_view path, std::string_view section,
                     std::string_view key);

// Sets the key, adding the section and key when missing and keeping every other line of
// the file as it was. A section, key or value holding CR or LF (or a key holding "=",
// or a section holding "]") is refused and nothing is written. False when refused or when
// the file could not be written.
bool ini_write(FileSystem& files, std::string_view path, std::string_view section,
               std::string_view key, std::string_view value);

}  // namespace rt
