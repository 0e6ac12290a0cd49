// The file that a download holds open while it appends block after block.
#pragma once

#include <memory>
#include <string>

#include "runtime/services.h"

namespace w32 {

// Opens (creating when missing) the file for appending, sharing only reading: until it is
// closed no other opener can write, replace or delete it. Nothing when it cannot be
// opened, which includes another opener holding it.
std::unique_ptr<rt::AppendFile> open_append_file_win32(const std::wstring& name);

}  // namespace w32
