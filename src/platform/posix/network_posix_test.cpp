#include "platform/posix/network_posix.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "runtime/native.h"

namespace px {
namespace {

// A socket bound to an unused port of 127.0.0.1; listening unless told otherwise, so
// that the kernel completes connections to it without anyone accepting them.
class LocalPort {
 public:
  explicit LocalPort(bool listen) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&a), size), 0);
    EXPECT_EQ(::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size), 0);
    m_port = ntohs(a.sin_port);
    if (listen) {
      EXPECT_EQ(::listen(m_fd, 8), 0);
    }
  }
  ~LocalPort() { ::close(m_fd); }
  std::uint16_t port() const { return m_port; }

 private:
  int m_fd = -1;
  std::uint16_t m_port = 0;
};

TEST(NetworkPosix, ProbeAnswersTheTimeOfAConnection) {
  const LocalPort listener(true);
  NetworkPosix network(listener.port());
  const int ms = network.probe("127.0.0.1", 2000);
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 2000);
}

TEST(NetworkPosix, ProbeOfAPortNobodyListensOnIsUnreachable) {
  // Bound but not listening: the port is taken from everyone else and refuses.
  const LocalPort closed(false);
  NetworkPosix network(closed.port());
  EXPECT_EQ(network.probe("127.0.0.1", 2000), -1);
  EXPECT_EQ(network.probe("", 2000), -1);
  EXPECT_EQ(network.probe(std::string_view("127.0.0.1\0x", 11), 2000), -1);
}

TEST(NetworkPosix, LocalAddressesAreIpv4WithoutLoopback) {
  for (const std::string& ip : rt::make_native_network()->local_ipv4()) {
    in_addr a{};
    EXPECT_EQ(::inet_pton(AF_INET, ip.c_str(), &a), 1) << ip;
    EXPECT_NE(ip.rfind("127.", 0), 0u) << ip;
  }
}

}  // namespace
}  // namespace px
