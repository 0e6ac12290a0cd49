// Network services on Linux: a reachability probe by TCP connection and the machine's
// IPv4 addresses.
#pragma once

#include <cstdint>

#include "runtime/services.h"

namespace px {

class NetworkPosix : public rt::Network {
 public:
  // port: where the probe connects; the web port unless a test stands its own listener.
  explicit NetworkPosix(std::uint16_t port = 80) : m_port(port) {}

  // Resolves the host and connects to it, all within wait_ms; answers the milliseconds
  // that the connection took, -1 when no address answered in time. The connection is
  // closed at once: reaching the host is the whole question.
  int probe(std::string_view host, int wait_ms) override;
  // Dotted addresses of the interfaces that are up, the loopback left out.
  std::vector<std::string> local_ipv4() const override;

 private:
  std::uint16_t m_port;
};

}  // namespace px
