#include "platform/win32/network_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include "platform/win32/unique_handle.h"

namespace w32 {
namespace {

constexpr const char* kProbePort = "80";

struct AddressList {
  addrinfo* head = nullptr;
  ~AddressList() {
    if (head) freeaddrinfo(head);
  }
};

std::uint64_t now_ms() { return GetTickCount64(); }

// One non-blocking connection attempt, waiting at most wait_ms for it to complete.
bool connect_within(const addrinfo& address, int wait_ms) {
  UniqueSocket sock(socket(address.ai_family, address.ai_socktype, address.ai_protocol));
  if (!sock) return false;
  u_long non_blocking = 1;
  if (ioctlsocket(sock.get(), FIONBIO, &non_blocking) != 0) return false;
  if (connect(sock.get(), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) return true;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(sock.get(), &writable);
  FD_SET(sock.get(), &failed);
  timeval wait{wait_ms / 1000, (wait_ms % 1000) * 1000};
  if (select(0, nullptr, &writable, &failed, &wait) <= 0) return false;
  return FD_ISSET(sock.get(), &writable) && !FD_ISSET(sock.get(), &failed);
}

}  // namespace

NetworkWin32::NetworkWin32() {
  WSADATA data;
  m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

NetworkWin32::~NetworkWin32() {
  if (m_started) WSACleanup();
}

int NetworkWin32::probe(std::string_view host, int wait_ms) {
  if (!m_started || host.empty() || wait_ms < 0) return -1;
  const std::uint64_t start = now_ms();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  AddressList addresses;
  if (getaddrinfo(std::string(host).c_str(), kProbePort, &hints, &addresses.head) != 0) return -1;
  for (const addrinfo* a = addresses.head; a; a = a->ai_next) {
    const std::uint64_t spent = now_ms() - start;
    if (spent >= static_cast<std::uint64_t>(wait_ms)) return -1;
    if (connect_within(*a, wait_ms - static_cast<int>(spent))) {
      return static_cast<int>(now_ms() - start);
    }
  }
  return -1;
}

std::vector<std::string> NetworkWin32::local_ipv4() const {
  std::vector<std::string> found;
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG status = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 3 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    status = GetAdaptersAddresses(AF_INET, flags, nullptr,
                                  reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (status != ERROR_SUCCESS) return found;
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
       adapter = adapter->Next) {
    if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
      const sockaddr* address = unicast->Address.lpSockaddr;
      if (!address || address->sa_family != AF_INET) continue;
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
      const auto* b = reinterpret_cast<const unsigned char*>(&v4->sin_addr);
      found.push_back(std::to_string(b[0]) + "." + std::to_string(b[1]) + "." +
                      std::to_string(b[2]) + "." + std::to_string(b[3]));
    }
  }
  return found;
}

}  // namespace w32
