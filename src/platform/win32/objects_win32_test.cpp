#include "platform/win32/objects_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/win32/com_apartment_win32.h"
#include "platform/win32/unique_handle.h"

namespace w32 {
namespace {

TEST(ObjectFactoryWin32, AProgIdThatIsNotRegisteredGivesTheEmptyObject) {
  ComApartment com;
  ObjectFactoryWin32 factory;
  for (const char* prog_id : {"Tavrin.NoSuchObject", "", "\x81", "{00000000-0000-0000-0000-000000000000}"}) {
    const rt::Object object = factory.create(prog_id);
    EXPECT_TRUE(object.empty()) << prog_id;
    EXPECT_TRUE(object.get("anything").is_empty());
  }
  // The short name of the script control stands for its registered one: both exist or
  // neither does (this system may have no script control at all).
  EXPECT_EQ(factory.create("ScriptControl").empty(), factory.create("MSScriptControl.ScriptControl").empty());
}

// Answers one HTTP request on 127.0.0.1 with the body, then closes.
class OneShotServer {
 public:
  explicit OneShotServer(std::string body) : m_body(std::move(body)) {
    WSADATA data;
    m_winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    m_listener = UniqueSocket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (!m_listener || bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_listener.get(), 1) != 0 ||
        getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
  }
  ~OneShotServer() {
    if (m_thread.joinable()) m_thread.join();
    m_listener.reset();
    if (m_winsock) WSACleanup();
  }
  int port() const { return m_port; }
  const std::string& request() const { return m_request; }

 private:
  void serve() {
    // A client that never comes must not keep the test waiting for ever.
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(m_listener.get(), &ready);
    timeval wait{20, 0};
    if (select(0, &ready, nullptr, nullptr, &wait) != 1) return;
    UniqueSocket client(accept(m_listener.get(), nullptr, nullptr));
    if (!client) return;
    char buffer[4096];
    while (m_request.find("\r\n\r\n") == std::string::npos) {
      const int got = recv(client.get(), buffer, sizeof buffer, 0);
      if (got <= 0) return;
      m_request.append(buffer, static_cast<std::size_t>(got));
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                               std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
    send(client.get(), answer.data(), static_cast<int>(answer.size()), 0);
    shutdown(client.get(), SD_SEND);
    while (recv(client.get(), buffer, sizeof buffer, 0) > 0) {
    }
  }

  std::string m_body;
  bool m_winsock = false;
  UniqueSocket m_listener;
  int m_port = 0;
  std::string m_request;
  std::thread m_thread;
};

TEST(ObjectFactoryWin32, TheRequestObjectFetchesTheRawBytesOfABody) {
  ComApartment com;
  ObjectFactoryWin32 factory;
  const rt::Object request = factory.create("MSXML2.ServerXMLHTTP");
  if (request.empty()) GTEST_SKIP() << "this system has no server request object";
  // Bytes that are no text in any code page, a NUL among them, must arrive unchanged.
  const std::string body = std::string("\xD6\xD0\x00\xFF", 4) + "tail";
  OneShotServer server(body);
  ASSERT_NE(server.port(), 0);
  const std::string address = "http://127.0.0.1:" + std::to_string(server.port()) + "/update/list.txt";
  request.call("open", {"GET", address, false});
  request.call("send");
  EXPECT_EQ(request.get("status").to_int(), 200);
  EXPECT_EQ(request.get("responseBody").to_text(), body);
  EXPECT_EQ(server.request().rfind("GET /update/list.txt ", 0), 0u) << server.request();
}

}  // namespace
}  // namespace w32
