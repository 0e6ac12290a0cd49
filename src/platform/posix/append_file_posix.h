// The file that a download holds open while it appends block after block.
#pragma once

#include <memory>
#include <string>

#include "runtime/services.h"

namespace px {

// Opens (creating when missing) the file at the native path for appending and takes an
// exclusive lock on it; nothing when it cannot be opened, is no regular file, or another
// opener holds it.
std::unique_ptr<rt::AppendFile> open_append_file_posix(const std::string& native);

// Whether another opener holds the file at the native path for appending. Linux has no
// share modes: a held file carries an exclusive advisory lock, and the writers, replacers
// and deleters of this file layer give way to it, as every opener on Windows gives way to
// a handle that shares only reading.
bool is_held_for_append(const std::string& native);

}  // namespace px
