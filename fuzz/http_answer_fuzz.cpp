// The Linux HTTP request object's reading of a server's answer. A server on the loopback
// address answers each request with the input's bytes and closes the connection.
// Invariants: no crash and no hang; the body never exceeds the object's size limit; the
// status is a three-digit code, or 0 for an answer that failed; the status text and header
// values hold no line feed (each is one line of the answer's head; a bare CR inside a
// line is passed on as the server sent it).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/posix/http_request_posix.h"

namespace {

constexpr std::size_t kLimit = 4096;

struct Server {
  int listener = -1;
  int port = 0;
  std::mutex lock;
  std::string answer;
};

Server g_server;

void* serve(void*) {
  for (;;) {
    const int c = ::accept(g_server.listener, nullptr, nullptr);
    if (c < 0) continue;
    // The request's head, so that the client is not cut off while it still writes.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::read(c, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    std::string answer;
    {
      std::lock_guard<std::mutex> hold(g_server.lock);
      answer = g_server.answer;
    }
    std::size_t sent = 0;
    while (sent < answer.size()) {
      const ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(c, SHUT_WR);
    ::close(c);
  }
  return nullptr;
}

void start_server() {
  g_server.listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(g_server.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(g_server.listener, 16) != 0)
    fuzz::fail("no loopback server");
  socklen_t length = sizeof address;
  ::getsockname(g_server.listener, reinterpret_cast<sockaddr*>(&address), &length);
  g_server.port = ntohs(address.sin_port);
  pthread_t thread;
  pthread_create(&thread, nullptr, serve, nullptr);
  pthread_detach(thread);
}

bool holds_line_break(const std::string& text) { return text.find('\n') != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (start_server(), true);
  (void)started;
  {
    std::lock_guard<std::mutex> hold(g_server.lock);
    g_server.answer.assign(reinterpret_cast<const char*>(data), size);
  }
  rt::Object request = px::make_http_request_posix(kLimit);
  const std::string url = "http://127.0.0.1:" + std::to_string(g_server.port) + "/zgengxin/up.dat.zip";
  request.call("open", {"GET", url, false});
  request.call("setRequestHeader", {"Range", "bytes=0-20479"});
  request.call("send");
  const int status = request.get("status").to_int();
  const std::string reason = request.get("statusText").to_text();
  const std::string body = request.get("responseBody").to_text();
  fuzz::check(status == 0 || (status >= 100 && status <= 999), "a status that is no three-digit code");
  fuzz::check(body.size() <= kLimit, "a body beyond the size limit");
  fuzz::check(!holds_line_break(reason), "a status text with a line break");
  for (const char* name : {"Content-Range", "Content-Length", "Location", "X"})
    fuzz::check(!holds_line_break(request.call("getResponseHeader", {name}).to_text()),
                "a header value with a line break");
  return 0;
}
