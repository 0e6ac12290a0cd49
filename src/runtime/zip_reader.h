// A small ZIP reader over zlib: stored and deflated entries, classic or Zip64 records,
// names in code page 936 or flagged as UTF-8, every entry confined to the target folder
// (an entry whose name is absolute or climbs out with ".." is refused).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.h"
#include "runtime/system_text.h"

namespace rt {

struct ZipEntry {
  std::string name;  // as stored, "/" separated
  Bytes data;
  bool is_folder = false;
  bool utf8_name = false;  // the archive flags the name as UTF-8, else it is code page 936
};

// Reads every entry of the archive; false when the archive is damaged.
bool read_zip(std::string_view archive, std::vector<ZipEntry>& entries);

// Unpacks the archive file into the folder (created when missing), making the folders
// the entries need; names flagged as UTF-8 are written in code page 936. Every entry is
// checked before the first is written, and nothing is written when any of them could not
// be: a missing or damaged archive, a name outside the folder, a name that code page 936
// cannot hold or that Windows does not allow, an entry that is a file and a folder at
// once, or one whose place a file or folder of the other kind already takes. False then,
// and when a file could not be written.
bool unzip_to_folder(FileSystem& files, SystemText& text, std::string_view archive_path, std::string_view folder);

}  // namespace rt
