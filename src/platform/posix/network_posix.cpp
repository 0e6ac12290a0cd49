#include "platform/posix/network_posix.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/posix/monotonic_posix.h"

namespace px {
namespace {

int remaining_ms(std::int64_t deadline) {
  return static_cast<int>(std::max<std::int64_t>(0, deadline - monotonic_ms()));
}

// Waits for the descriptor's events until the deadline; true when they came.
bool wait_for(int fd, short events, std::int64_t deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int rc = ::poll(&p, 1, remaining_ms(deadline));
    if (rc >= 0) return rc == 1;
    if (errno != EINTR) return false;
  }
}

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = AF_UNSPEC;
};

// The state of one name look-up, shared by the asking thread and the looking one, so
// that a look-up the probe gave up on can finish on its own and free what it used. The
// looking thread signals the event descriptor when it is done.
struct Lookup {
  Lookup() : event(::eventfd(0, EFD_CLOEXEC)) {}
  ~Lookup() {
    if (event >= 0) ::close(event);
  }
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;

  int event;
  std::mutex mutex;
  bool done = false;
  std::vector<Address> addresses;
};

void run_lookup(const std::shared_ptr<Lookup>& lookup, const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::vector<Address> addresses;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0) {
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
      Address address;
      address.length = std::min<socklen_t>(a->ai_addrlen, sizeof address.storage);
      std::memcpy(&address.storage, a->ai_addr, address.length);
      address.family = a->ai_family;
      addresses.push_back(address);
    }
    ::freeaddrinfo(found);
  }
  {
    const std::lock_guard<std::mutex> guard(lookup->mutex);
    lookup->addresses = std::move(addresses);
    lookup->done = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(lookup->event, &one, sizeof one);
}

// getaddrinfo has no time-out of its own and a slow name server can hold it for far
// longer than the probe may wait, so the look-up runs on its own thread.
std::vector<Address> resolve(const std::string& host, std::uint16_t port, std::int64_t deadline) {
  auto lookup = std::make_shared<Lookup>();
  if (lookup->event < 0) return {};
  try {
    std::thread(run_lookup, lookup, host, std::to_string(port)).detach();
  } catch (const std::system_error&) {
    return {};
  }
  wait_for(lookup->event, POLLIN, deadline);
  const std::lock_guard<std::mutex> guard(lookup->mutex);
  return lookup->done ? lookup->addresses : std::vector<Address>();
}

// One non-blocking connection attempt, waited for until the deadline.
bool connects(const Address& address, std::int64_t deadline) {
  const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0;
  if (!connected && errno == EINPROGRESS && wait_for(fd, POLLOUT, deadline)) {
    int error = 0;
    socklen_t size = sizeof error;
    connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  ::close(fd);
  return connected;
}

}  // namespace

int NetworkPosix::probe(std::string_view host, int wait_ms) {
  if (host.empty() || host.find('\0') != std::string_view::npos) return -1;
  const std::int64_t deadline = monotonic_ms() + std::max(0, wait_ms);
  for (const Address& address : resolve(std::string(host), m_port, deadline)) {
    if (monotonic_ms() >= deadline) break;
    const std::int64_t start = monotonic_ms();
    if (connects(address, deadline)) return static_cast<int>(monotonic_ms() - start);
  }
  return -1;
}

std::vector<std::string> NetworkPosix::local_ipv4() const {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    if ((i->ifa_flags & IFF_LOOPBACK) != 0 || (i->ifa_flags & IFF_UP) == 0) continue;
    char text[INET_ADDRSTRLEN];
    const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) out.emplace_back(text);
  }
  ::freeifaddrs(list);
  return out;
}

}  // namespace px
