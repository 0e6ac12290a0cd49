// The machine's files on Linux. Core paths are code page 936 texts in which "\" and "/"
// both separate folders; they reach the system as UTF-8 names with "/" separators.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.h"

namespace px {

class FilesPosix : public rt::FileSystem {
 public:
  // Missing when the file or one of its folders does not exist; Error for everything
  // else that stops the read (a folder, no permission, a name that does not convert).
  ReadResult read_file(std::string_view path) const override;
  // Writes a temporary file beside the target, flushes it to disk and renames it over
  // the target, so that readers see either the old or the new contents, never a part.
  // The file keeps the permissions of the one it replaces; a new one gets 0666 less the
  // umask. A read-only target (one that no one may write, or this process may not) is
  // refused, as Windows refuses to replace a read-only file. Temporary files that killed
  // writers left in the folder are removed afterwards.
  bool write_file(std::string_view path, std::string_view bytes) override;
  // As write_file, but a file that does not exist yet is created readable and writable
  // by its owner only (0600), for stores that hold secrets.
  bool write_owner_only_file(std::string_view path, std::string_view bytes);
  bool append_file(std::string_view path, std::string_view bytes) override;
  // Takes an exclusive advisory lock (flock) on the file, to which this layer's writes,
  // replacements and deletes of it give way while it is held.
  std::unique_ptr<rt::AppendFile> open_for_append(std::string_view path) override;
  // Size of a regular file; -1 when missing or not a regular file.
  std::int64_t file_length(std::string_view path) const override;
  bool exists(std::string_view path) const override;
  bool is_folder(std::string_view path) const override;
  // Removes a file or a link; a folder is not a file and stays.
  bool delete_file(std::string_view path) override;
  // False when there was no folder or something in it could not be removed. A path that
  // is itself a link loses the link only.
  bool delete_folder(std::string_view path) override;
  bool create_folder(std::string_view path) override;
  // Entries other than "." and ".."; names that have no code page 936 form, or that hold
  // "\" (no Windows file can, and the core takes it as a separator), are left out, since
  // the core could not name them back. A missing folder lists nothing.
  std::vector<FindEntry> find_files(std::string_view folder, std::string_view pattern) const override;
  // Linux has no hidden attribute (hidden files are a naming convention there), so
  // nothing changes; the answer tells whether the path exists, as on Windows.
  bool set_hidden(std::string_view path, bool hidden) override;

 private:
  bool write_replacing(std::string_view path, std::string_view bytes, mode_t new_file_mode);
};

}  // namespace px
