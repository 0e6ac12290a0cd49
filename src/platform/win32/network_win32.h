// The network on Winsock: a reachability probe and the machine's IPv4 addresses.
#pragma once

#include "runtime/services.h"

namespace w32 {

class NetworkWin32 : public rt::Network {
 public:
  NetworkWin32();
  ~NetworkWin32() override;
  NetworkWin32(const NetworkWin32&) = delete;
  NetworkWin32& operator=(const NetworkWin32&) = delete;

  // A TCP connection to port 80 of the host, given up after wait_ms; answers the time the
  // connection took, or -1. Name resolution counts against the wait.
  int probe(std::string_view host, int wait_ms) override;
  // The IPv4 addresses of the adapters that are up, loopback left out.
  std::vector<std::string> local_ipv4() const override;

 private:
  bool m_started = false;
};

}  // namespace w32
