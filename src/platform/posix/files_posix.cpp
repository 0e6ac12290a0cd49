#include "platform/posix/files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/posix/append_file_posix.h"
#include "platform/posix/code_page_posix.h"
#include "platform/posix/wildcard_posix.h"

namespace px {
namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }
  int get() const { return m_fd; }
  bool ok() const { return m_fd >= 0; }
  // Closes now and tells whether the close succeeded: on some file systems a failed
  // write shows only at close.
  bool close() {
    const int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int m_fd;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<struct stat> stat_of(std::string_view path) {
  const auto native = native_path(path);
  struct stat st;
  if (!native || ::stat(native->c_str(), &st) != 0) return std::nullopt;
  return st;
}

// The folder part of a native path: "." for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr std::string_view kTemporaryPrefix = ".tavrin-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// Creates a new temporary file in the folder with the given permissions (less the umask,
// as a plain create would give). The name stays short whatever the target's name is, so
// that a long target name cannot push it past the system's limit; the process id and a
// counter keep two writers apart, and O_EXCL settles any clash left.
std::optional<std::string> create_temporary(const std::string& folder, mode_t mode, Fd& fd) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = folder + "/" + std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + std::string(kTemporarySuffix);
    const int f = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (f >= 0) {
      fd.reset(f);
      return temp;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

// The writer's process id in a temporary file's name; 0 for any other name.
pid_t temporary_owner(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return 0;
  name.remove_prefix(kTemporaryPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos) return 0;
  pid_t pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool is_running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A writer that was killed between creating its temporary file and renaming it leaves the
// file behind, as large as what it had written. The next write in the folder removes the
// temporary files of processes that no longer run. (A process id taken again by another
// process keeps its file until that process ends too.)
void remove_abandoned_temporaries(const std::string& folder) {
  Fd dir_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_fd.ok()) return;
  const int scan_fd = ::dup(dir_fd.get());
  DIR* dir = scan_fd < 0 ? nullptr : ::fdopendir(scan_fd);
  if (dir == nullptr) {
    if (scan_fd >= 0) ::close(scan_fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = temporary_owner(entry->d_name);
    if (owner <= 0 || owner == ::getpid() || is_running(owner)) continue;
    struct stat st;
    if (::fstatat(dir_fd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(dir_fd.get(), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// What a replaced file keeps: the permissions of the file it replaces. Nothing when there
// is no file there yet. A read-only file is not replaced, as Windows refuses to: a file
// that no one may write, or that this process may not write.
struct Target {
  bool exists = false;
  bool read_only = false;
  mode_t permissions = 0;
};

Target target_of(const std::string& native) {
  Target target;
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return target;
  target.exists = true;
  target.permissions = st.st_mode & 0777;
  target.read_only = (st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) != 0;
  return target;
}

// The rename itself is made durable by flushing the folder that holds the entry.
void sync_folder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) ::fsync(dir.get());
}

// Removes everything inside the open folder, then the caller removes the folder. Links
// are removed as entries and never followed; O_NOFOLLOW guards the window between the
// look at an entry and its opening.
bool remove_contents(int dir_fd) {
  const int scan_fd = ::dup(dir_fd);
  if (scan_fd < 0) return false;
  DIR* dir = ::fdopendir(scan_fd);
  if (dir == nullptr) {
    ::close(scan_fd);
    return false;
  }
  bool ok = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      Fd child(::openat(dir_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!child.ok() || !remove_contents(child.get())) {
        ok = false;
        continue;
      }
      if (::unlinkat(dir_fd, entry->d_name, AT_REMOVEDIR) != 0) ok = false;
    } else if (::unlinkat(dir_fd, entry->d_name, 0) != 0) {
      ok = false;
    }
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

rt::FileSystem::ReadResult FilesPosix::read_file(std::string_view path) const {
  ReadResult result;
  const auto native = native_path(path);
  if (!native) {
    result.status = ReadStatus::Error;
    return result;
  }
  Fd fd(::open(native->c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) {
    result.status = (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Error;
    return result;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    result.status = ReadStatus::Error;
    return result;
  }
  result.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.bytes.clear();
      result.status = ReadStatus::Error;
      return result;
    }
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  result.status = ReadStatus::Ok;
  return result;
}

bool FilesPosix::write_file(std::string_view path, std::string_view bytes) {
  return write_replacing(path, bytes, 0666);
}

bool FilesPosix::write_owner_only_file(std::string_view path, std::string_view bytes) {
  return write_replacing(path, bytes, 0600);
}

bool FilesPosix::write_replacing(std::string_view path, std::string_view bytes, mode_t new_file_mode) {
  const auto native = native_path(path);
  if (!native || native->empty() || native->back() == '/') return false;
  if (is_held_for_append(*native)) return false;
  const Target target = target_of(*native);
  if (target.read_only) {
    errno = EACCES;
    return false;
  }
  const std::string folder = folder_of(*native);
  Fd fd;
  // The temporary file is never readable by more than the file it becomes.
  const auto temp = create_temporary(folder, target.exists ? 0600 : new_file_mode, fd);
  if (!temp) return false;
  const bool written = (!target.exists || ::fchmod(fd.get(), target.permissions) == 0) &&
                       write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  if (!fd.close() || !written || ::rename(temp->c_str(), native->c_str()) != 0) {
    ::unlink(temp->c_str());
    return false;
  }
  sync_folder(folder);
  remove_abandoned_temporaries(folder);
  return true;
}

bool FilesPosix::append_file(std::string_view path, std::string_view bytes) {
  const auto native = native_path(path);
  if (!native || is_held_for_append(*native)) return false;
  Fd fd(::open(native->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.ok()) return false;
  const bool written = write_all(fd.get(), bytes);
  return fd.close() && written;
}

std::unique_ptr<rt::AppendFile> FilesPosix::open_for_append(std::string_view path) {
  const auto native = native_path(path);
  return native ? open_append_file_posix(*native) : nullptr;
}

std::int64_t FilesPosix::file_length(std::string_view path) const {
  const auto st = stat_of(path);
  if (!st || !S_ISREG(st->st_mode)) return -1;
  return static_cast<std::int64_t>(st->st_size);
}

bool FilesPosix::exists(std::string_view path) const { return stat_of(path).has_value(); }

bool FilesPosix::is_folder(std::string_view path) const {
  const auto st = stat_of(path);
  return st && S_ISDIR(st->st_mode);
}

bool FilesPosix::delete_file(std::string_view path) {
  const auto native = native_path(path);
  return native && !is_held_for_append(*native) && ::unlink(native->c_str()) == 0;
}

bool FilesPosix::delete_folder(std::string_view path) {
  auto native = native_path(path);
  if (!native) return false;
  while (native->size() > 1 && native->back() == '/') native->pop_back();
  struct stat st;
  if (::lstat(native->c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return S_ISLNK(st.st_mode) && ::unlink(native->c_str()) == 0;
  Fd dir(::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.ok()) return false;
  const bool emptied = remove_contents(dir.get());
  dir.close();
  return emptied && ::rmdir(native->c_str()) == 0;
}

bool FilesPosix::create_folder(std::string_view path) {
  const auto native = native_path(path);
  if (!native) return false;
  if (::mkdir(native->c_str(), 0777) == 0) return true;
  return errno == EEXIST && is_folder(path);
}

std::vector<rt::FileSystem::FindEntry> FilesPosix::find_files(std::string_view folder,
                                                              std::string_view pattern) const {
  std::vector<FindEntry> found;
  auto native = native_path(folder);
  if (!native) return found;
  if (native->empty()) *native = ".";
  DIR* dir = ::opendir(native->c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view raw = entry->d_name;
    if (raw == "." || raw == "..") continue;
    // No Windows file can be named with "\", and the core would take it as a separator:
    // a name like "..\victim.txt" would reach outside the folder. In UTF-8 that byte is
    // never part of another character.
    if (raw.find('\\') != std::string_view::npos) continue;
    const auto name = cp936_from_utf8(raw);
    if (!name || !wildcard_match(pattern, *name)) continue;
    struct stat st;
    const std::string full = *native + "/" + entry->d_name;
    const bool folder_entry = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    found.push_back({*name, folder_entry});
  }
  ::closedir(dir);
  return found;
}

bool FilesPosix::set_hidden(std::string_view path, bool /*hidden*/) { return exists(path); }

}  // namespace px
