// A small ZIP reader over zlib: stored and deflated entries, every entry confined to the
// target folder (an entry whose name is absolute or climbs out with ".." is refused).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.h"

namespace rt {

struct ZipEntry {
  std::string name;  // as stored, "/" separated
  Bytes data;
  bool is_folder = false;
};

// Reads every entry of the archive; false when the archive is damaged.
bool read_zip(std::string_view archive, std::vector<ZipEntry>& entries);

// Unpacks the archive file into the folder (created when missing), making the folders
// the entries need. False when the archive is missing or damaged, when an entry would land
// outside the folder (nothing is then written), or when a file could not be written.
bool unzip_to_folder(FileSystem& files, std::string_view archive_path, std::string_view folder);

}  // namespace rt
