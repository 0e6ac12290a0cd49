// Files and folders on the W functions. Core paths are code page 936 and converted
// strictly: a path that has no UTF-16 form names no file.
#pragma once

#include <functional>

#include "runtime/services.h"

namespace w32 {

class FilesWin32 : public rt::FileSystem {
 public:
  ReadResult read_file(std::string_view path) const override;
  // Writes a temporary file beside the target, flushes it to disk and moves it over the
  // target in one step, written through. A read-only target is refused, as the system
  // refuses to replace it (Wine's move would replace it; the rule is kept here for both).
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

  // Stands in for FlushFileBuffers on the written temporary file, so that a test can make
  // the flush fail.
  void set_flush_for_testing(std::function<bool(void* file)> flush) { m_flush = std::move(flush); }

 private:
  std::function<bool(void* file)> m_flush;
};

}  // namespace w32
