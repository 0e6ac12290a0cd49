#include "platform/posix/http_request_posix.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/native.h"

namespace px {
namespace {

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

std::string reply(std::string_view status_line, std::string_view headers, std::string_view body) {
  return std::string(status_line) + "\r\n" + std::string(headers) +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
}

using V = rt::Variant;

rt::Object open_request(std::string_view url, bool asynchronous = true) {
  rt::Object r = rt::make_native_objects()->create("msxml2.serverxmlhttp");
  r.call("open", {V("GET"), V(url), V(asynchronous)});
  return r;
}

TEST(HttpRequestPosix, ARangeRequestCarriesItsHeadersAndGivesTheBlock) {
  const std::string block("a\0b\xFF" "c", 5);
  LocalHttpServer server({{reply("HTTP/1.1 206 Partial Content", "Content-Range: bytes 0-4/90\r\n", block)}});
  rt::Object r = open_request(server.url("/zgengxin/up.dat.zip"));
  EXPECT_EQ(r.get("readyState").to_int(), 1);
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"Referer", ""},
                                                        {"Accept", "*/*"},
                                                        {"User-Agent", "Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)"},
                                                        {"Range", "bytes=0-4"},
                                                        {"X-Injected", "a\r\nEvil: 1"},
                                                        {"Bad Name", "v"}})
    r.call("setRequestHeader", {V(name), V(value)});
  r.call("send");

  EXPECT_TRUE(r.call("waitForResponse", {V(std::int32_t{10})}).to_bool());
  EXPECT_EQ(r.get("readyState").to_int(), 4);
  EXPECT_EQ(r.get("status").to_int(), 206);
  EXPECT_EQ(r.get("statusText").to_text(), "Partial Content");
  EXPECT_EQ(r.get("responseBody").to_text(), block);
  EXPECT_EQ(r.call("getResponseHeader", {V("content-range")}).to_text(), "bytes 0-4/90");
  EXPECT_EQ(r.call("getResponseHeader", {V("X-Missing")}).to_text(), "");

  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& sent = requests[0];
  EXPECT_EQ(sent.rfind("GET /zgengxin/up.dat.zip HTTP/1.1\r\n", 0), 0u) << sent;
  for (const char* line : {"\r\nReferer:\r\n", "\r\nAccept: */*\r\n",
                           "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n",
                           "\r\nRange: bytes=0-4\r\n"})
    EXPECT_NE(sent.find(line), std::string::npos) << line << " in " << sent;
  EXPECT_EQ(sent.find("Evil"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("Bad Name"), std::string::npos) << sent;
  // The bytes of a range must be the file's own, not those of a compressed answer.
  EXPECT_EQ(sent.find("Accept-Encoding"), std::string::npos) << sent;
}

TEST(HttpRequestPosix, ASynchronousSendReturnsWithTheAnswerAndTheObjectCanBeOpenedAgain) {
  LocalHttpServer server({{reply("HTTP/1.1 404 Not Found", "", "gone")},
                          {reply("HTTP/1.1 200 OK", "X-Tag: 2\r\n", "second")}});
  rt::Object r = open_request(server.url("/a"), false);
  r.call("send");
  EXPECT_EQ(r.get("readyState").to_int(), 4);
  EXPECT_EQ(r.get("status").to_int(), 404);
  EXPECT_EQ(r.get("statusText").to_text(), "Not Found");

  r.call("open", {V("GET"), V(server.url("/b")), V(false)});
  EXPECT_EQ(r.get("status").to_int(), 0);  // the old answer is gone with the new open
  r.call("send");
  EXPECT_EQ(r.get("status").to_int(), 200);
  EXPECT_EQ(r.get("responseBody").to_text(), "second");
  EXPECT_EQ(r.call("getResponseHeader", {V("X-Tag")}).to_text(), "2");
}

TEST(HttpRequestPosix, AnUnansweredRequestIsIncompleteUntilAbortedWithoutWaiting) {
  LocalHttpServer server({{"", true}});
  rt::Object r = open_request(server.url("/slow"));
  r.call("send");
  EXPECT_FALSE(r.call("waitForResponse", {V(std::int32_t{0})}).to_bool());
  EXPECT_NE(r.get("readyState").to_int(), 4);
  EXPECT_EQ(r.get("status").to_int(), 0);
  r.call("abort");
  EXPECT_EQ(r.get("readyState").to_int(), 0);
  EXPECT_FALSE(r.call("waitForResponse", {V(std::int32_t{0})}).to_bool());
}

// Requests that fail complete at once with status 0 and a reason, so that a caller's wait
// loop ends.
TEST(HttpRequestPosix, FailedRequestsCompleteWithStatusZeroAndAReason) {
  // Bound but not listening: connections to the port are refused.
  const int closed = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&a), size), 0);
  ASSERT_EQ(::getsockname(closed, reinterpret_cast<sockaddr*>(&a), &size), 0);
  const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/x";

  LocalHttpServer server({{reply("HTTP/1.1 302 Found", "Location: file:///etc/passwd\r\n", "")}});
  for (const std::string& url : {refused, std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"),
                                 std::string("http://127.0.0.1/a b"), server.url("/redirect")}) {
    SCOPED_TRACE(url);
    rt::Object r = open_request(url);
    r.call("send");
    EXPECT_TRUE(r.call("waitForResponse", {V(std::int32_t{10})}).to_bool());
    EXPECT_EQ(r.get("readyState").to_int(), 4);
    EXPECT_EQ(r.get("status").to_int(), 0);
    EXPECT_NE(r.get("statusText").to_text(), "");
    EXPECT_EQ(r.get("responseBody").to_text(), "");
  }
  ::close(closed);
}

TEST(HttpRequestPosix, AnAnswerBeyondTheSizeLimitFails) {
  LocalHttpServer server({{reply("HTTP/1.1 200 OK", "", std::string(100, 'x'))}});
  rt::Object r = make_http_request_posix(16);
  r.call("open", {V("GET"), V(server.url("/big")), V(false)});
  r.call("send");
  EXPECT_EQ(r.get("readyState").to_int(), 4);
  EXPECT_EQ(r.get("status").to_int(), 0);
  EXPECT_EQ(r.get("responseBody").to_text(), "");
}

TEST(HttpRequestPosix, OnlyTheRequestObjectsProgIdIsServed) {
  const auto objects = rt::make_native_objects();
  EXPECT_FALSE(objects->create("MSXML2.ServerXMLHTTP").empty());
  EXPECT_TRUE(objects->create("Other.Object").empty());
  // Before open, a request has nothing to send and no answer.
  rt::Object r = objects->create("MSXML2.ServerXMLHTTP");
  r.call("send");
  EXPECT_EQ(r.get("readyState").to_int(), 0);
  EXPECT_EQ(r.get("status").to_int(), 0);
}

}  // namespace
}  // namespace px
