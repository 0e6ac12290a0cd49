// Files and folders on the W functions. Core paths are code page 936 and converted
// strictly: a path that has no UTF-16 form names no file.
#pragma once

#include "runtime/services.h"

namespace w32 {

class FilesWin32 : public rt::FileSystem {
 public:
  ReadResult read_file(std::string_view path) const override;
  bool write_file(std::string_view path, std::string_view bytes) override;
  bool append_file(std::string_view path, std::string_view bytes) override;
  std::unique_ptr<rt::AppendFile> open_for_append(std::string_view path) override;
  std::int64_t file_length(std::string_view path) const override;
  bool exists(std::string_view path) const override;
  bool is_folder(std::string_view path) const override;
  bool delete_file(std::string_view path) override;
  bool delete_folder(std::string_view path) override;
  bool create_folder(std::string_view path) override;
  std::vector<FindEntry> find_files(std::string_view folder, std::string_view pattern) const override;
  bool set_hidden(std::string_view path, bool hidden) override;
};

}  // namespace w32
