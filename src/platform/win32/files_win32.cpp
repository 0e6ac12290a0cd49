#include "platform/win32/files_win32.h"

#include <windows.h>

#include <atomic>
#include <climits>

#include "platform/win32/append_file_win32.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/wildcard.h"

namespace w32 {
namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

DWORD attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// A name beside the target that no other writer of this process or another one picks.
std::wstring temporary_name_beside(const std::wstring& target) {
  static std::atomic<unsigned> counter{0};
  return target + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter);
}

// Removes what the folder holds, then the folder. A junction or symbolic link inside is
// removed as a link: its target is never entered, so a link to a folder elsewhere cannot
// make this delete files outside the folder.
bool remove_tree(const std::wstring& folder) {
  const DWORD attrs = attributes(folder);
  if (attrs == kNoAttributes) return false;
  if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) {
    return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(folder.c_str()) != 0
                                               : DeleteFileW(folder.c_str()) != 0;
  }
  WIN32_FIND_DATAW entry;
  FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
  if (find) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        SetFileAttributesW(path.c_str(), entry.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
      }
      const bool is_link = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
      const bool is_dir = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
      if (is_dir && !is_link) {
        remove_tree(path);
      } else if (is_dir) {
        RemoveDirectoryW(path.c_str());
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find.get(), &entry));
  }
  return RemoveDirectoryW(folder.c_str()) != 0;
}

}  // namespace

rt::FileSystem::ReadResult FilesWin32::read_file(std::string_view path) const {
  const auto name = wide_path(path);
  if (!name) return {ReadStatus::Missing, {}};
  FileHandle file(CreateFileW(name->c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return {missing ? ReadStatus::Missing : ReadStatus::Error, {}};
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > INT_MAX) return {ReadStatus::Error, {}};
  rt::Bytes bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got,
                  nullptr)) {
      return {ReadStatus::Error, {}};
    }
    if (got == 0) break;  // the file became shorter while it was read
    done += got;
  }
  bytes.resize(done);
  return {ReadStatus::Ok, std::move(bytes)};
}

bool FilesWin32::write_file(std::string_view path, std::string_view bytes) {
  const auto target = wide_path(path);
  if (!target) return false;
  const DWORD target_attributes = attributes(*target);
  if (target_attributes != kNoAttributes && (target_attributes & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const std::wstring temporary = temporary_name_beside(*target);
  {
    FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // The bytes reach the disk before the name does, so that a power loss after the move
    // cannot leave the target empty or torn.
    const bool flushed = write_all(file.get(), bytes) &&
                         (m_flush ? m_flush(file.get()) : FlushFileBuffers(file.get()) != 0);
    if (!flushed) {
      file.reset();
      DeleteFileW(temporary.c_str());
      return false;
    }
  }
  // The rename replaces the old file in one step: a reader sees the old bytes or the new
  // ones, never a half-written file. Written through, it is on the disk when it returns.
  if (!MoveFileExW(temporary.c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

bool FilesWin32::append_file(std::string_view path, std::string_view bytes) {
  const auto name = wide_path(path);
  if (!name) return false;
  FileHandle file(CreateFileW(name->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && write_all(file.get(), bytes);
}

std::unique_ptr<rt::AppendFile> FilesWin32::open_for_append(std::string_view path) {
  const auto name = wide_path(path);
  return name ? open_append_file_win32(*name) : nullptr;
}

std::int64_t FilesWin32::file_length(std::string_view path) const {
  const auto name = wide_path(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!name || !GetFileAttributesExW(name->c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool FilesWin32::exists(std::string_view path) const {
  const auto name = wide_path(path);
  return name && attributes(*name) != kNoAttributes;
}

bool FilesWin32::is_folder(std::string_view path) const {
  const auto name = wide_path(path);
  if (!name) return false;
  const DWORD attrs = attributes(*name);
  return attrs != kNoAttributes && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool FilesWin32::delete_file(std::string_view path) {
  const auto name = wide_path(path);
  return name && DeleteFileW(name->c_str());
}

bool FilesWin32::delete_folder(std::string_view path) {
  auto name = wide_path(path);
  if (!name) return false;
  while (name->size() > 3 && name->back() == L'\\') name->pop_back();
  const DWORD attrs = attributes(*name);
  if (attrs == kNoAttributes || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return remove_tree(*name);
}

bool FilesWin32::create_folder(std::string_view path) {
  const auto name = wide_path(path);
  if (!name) return false;
  CreateDirectoryW(name->c_str(), nullptr);
  const DWORD attrs = attributes(*name);
  return attrs != kNoAttributes && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<rt::FileSystem::FindEntry> FilesWin32::find_files(std::string_view folder,
                                                              std::string_view pattern) const {
  std::vector<FindEntry> found;
  auto name = wide_path(folder);
  if (!name) return found;
  while (!name->empty() && name->back() == L'\\') name->pop_back();
  // Every entry is listed and matched here by the runtime's own rules, because the
  // system's matching also tries the short 8.3 names ("*.txt" would find "a.txte").
  WIN32_FIND_DATAW entry;
  FindHandle find(FindFirstFileW((*name + L"\\*").c_str(), &entry));
  if (!find) return found;
  do {
    const std::wstring_view wide = entry.cFileName;
    if (wide == L"." || wide == L"..") continue;
    const auto bare = cp936_from_wide_strict(wide);
    if (!bare || !matches_wildcard(*bare, pattern)) continue;
    found.push_back({*bare, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(find.get(), &entry));
  return found;
}

bool FilesWin32::set_hidden(std::string_view path, bool hidden) {
  const auto name = wide_path(path);
  if (!name) return false;
  const DWORD attrs = attributes(*name);
  if (attrs == kNoAttributes) return false;
  const DWORD wanted = hidden ? (attrs | FILE_ATTRIBUTE_HIDDEN) : (attrs & ~FILE_ATTRIBUTE_HIDDEN);
  if (wanted == attrs) return true;
  // Only the settable attributes go back; a plain file without any takes NORMAL.
  DWORD settable = wanted & ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  if (settable == 0) settable = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesW(name->c_str(), settable) != 0;
}

}  // namespace w32
