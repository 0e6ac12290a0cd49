#include "platform/win32/append_file_win32.h"

#include <windows.h>

#include <cstdint>

#include "platform/win32/unique_handle.h"

namespace w32 {
namespace {

class AppendFileWin32 : public rt::AppendFile {
 public:
  AppendFileWin32(UniqueHandle file, std::int64_t length) : m_file(std::move(file)), m_length(length) {}

  std::int64_t length() const override { return m_length; }

  bool append(std::string_view bytes) override {
    if (!m_file || !seek(m_length)) return false;
    std::int64_t at = m_length;
    while (!bytes.empty()) {
      const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
      DWORD written = 0;
      if (!WriteFile(m_file.get(), bytes.data(), chunk, &written, nullptr) || written == 0) {
        // What part of the block reached the file goes again, so that the file ends where
        // the last whole block ended.
        if (seek(m_length)) SetEndOfFile(m_file.get());
        return false;
      }
      bytes.remove_prefix(written);
      at += written;
    }
    m_length = at;
    return true;
  }

  bool close() override {
    if (!m_file) return true;
    return CloseHandle(m_file.release()) != 0;
  }

 private:
  bool seek(std::int64_t at) {
    LARGE_INTEGER to;
    to.QuadPart = at;
    return SetFilePointerEx(m_file.get(), to, nullptr, FILE_BEGIN) != 0;
  }

  UniqueHandle m_file;
  std::int64_t m_length;
};

}  // namespace

std::unique_ptr<rt::AppendFile> open_append_file_win32(const std::wstring& name) {
  // GENERIC_WRITE rather than FILE_APPEND_DATA alone: cutting a failed block back needs
  // SetEndOfFile, which needs the right to write data.
  const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  UniqueHandle file(handle);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) return nullptr;
  return std::make_unique<AppendFileWin32>(std::move(file), size.QuadPart);
}

}  // namespace w32
