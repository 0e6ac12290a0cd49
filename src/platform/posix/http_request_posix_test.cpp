#include "platform/posix/http_request_posix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/local_http_server_test.h"
#include "runtime/native.h"

namespace px {
namespace {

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
  // A status line whose code is not three digits: curl would read 1066666666630.
  LocalHttpServer garbled({{reply("HTTP/1.1 1066666666630 X", "", "body")}});
  for (const std::string& url : {refused, std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"),
                                 std::string("http://127.0.0.1/a b"), server.url("/redirect"),
                                 garbled.url("/garbled")}) {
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
