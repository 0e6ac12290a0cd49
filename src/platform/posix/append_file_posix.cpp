#include "platform/posix/append_file_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace px {
namespace {

class AppendFilePosix : public rt::AppendFile {
 public:
  explicit AppendFilePosix(int fd) : m_fd(fd) {}
  ~AppendFilePosix() override { close(); }
  AppendFilePosix(const AppendFilePosix&) = delete;
  AppendFilePosix& operator=(const AppendFilePosix&) = delete;

  // The lock and the length, once the file is open.
  bool take() {
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) return false;
    m_length = static_cast<std::int64_t>(st.st_size);
    return true;
  }

  std::int64_t length() const override { return m_length; }

  bool append(std::string_view bytes) override {
    if (m_fd < 0) return false;
    // Written at the known end, not with O_APPEND, so that a write that stops part-way
    // can be cut back to exactly where the file ended.
    auto at = static_cast<off_t>(m_length);
    while (!bytes.empty()) {
      const ssize_t n = ::pwrite(m_fd, bytes.data(), bytes.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        (void)::ftruncate(m_fd, static_cast<off_t>(m_length));
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
      at += n;
    }
    m_length = static_cast<std::int64_t>(at);
    return true;
  }

  bool close() override {
    const int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int m_fd;
  std::int64_t m_length = 0;
};

}  // namespace

std::unique_ptr<rt::AppendFile> open_append_file_posix(const std::string& native) {
  // O_NONBLOCK keeps a FIFO of the name from blocking the open; it changes nothing for a
  // regular file.
  auto file = std::make_unique<AppendFilePosix>(
      ::open(native.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!file->take()) return nullptr;
  return file;
}

bool is_held_for_append(const std::string& native) {
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace px
