// A web server of a test's own on 127.0.0.1, for answers that a real server would not
// give: a connection closed mid-body, a range that lies about the file.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace px {

// A web server on 127.0.0.1 for one test: it answers one connection per reply, in order,
// and stops by itself when the replies are used up, when no client comes within five
// seconds, or when the test ends. A held reply keeps its connection open, unanswered.
class LocalHttpServer {
 public:
  struct Reply {
    std::string bytes;
    bool hold = false;
  };

  explicit LocalHttpServer(std::vector<Reply> replies) : m_replies(std::move(replies)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&a), size), 0);
    EXPECT_EQ(::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &size), 0);
    EXPECT_EQ(::listen(m_listener, 8), 0);
    m_port = ntohs(a.sin_port);
    EXPECT_EQ(::pipe(m_stop), 0);
    m_thread = std::thread([this] { serve(); });
  }
  ~LocalHttpServer() {
    (void)!::write(m_stop[1], "x", 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_stop[0]);
    ::close(m_stop[1]);
  }

  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
  }
  std::vector<std::string> requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }

 private:
  // Waits for the descriptor or the stop signal; true when the descriptor is ready.
  bool wait_for(int fd, short events, int timeout_ms) const {
    pollfd p[2] = {{fd, events, 0}, {m_stop[0], POLLIN, 0}};
    return ::poll(p, 2, timeout_ms) > 0 && (p[1].revents & POLLIN) == 0 && (p[0].revents & events) != 0;
  }

  void serve() {
    for (const Reply& reply : m_replies) {
      if (!wait_for(m_listener, POLLIN, 5000)) return;
      const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos && wait_for(client, POLLIN, 5000)) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
      }
      if (reply.hold) {
        wait_for(m_stop[0], POLLIN, 10000);
      } else {
        std::size_t sent = 0;
        while (sent < reply.bytes.size()) {
          const ssize_t n = ::send(client, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }
      ::close(client);
    }
  }

  std::vector<Reply> m_replies;
  int m_listener = -1;
  int m_stop[2] = {-1, -1};
  std::uint16_t m_port = 0;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

inline std::string reply(std::string_view status_line, std::string_view headers, std::string_view body) {
  return std::string(status_line) + "\r\n" + std::string(headers) +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
}

}  // namespace px
