// A scripted web server behind headless "MSXML2.ServerXMLHTTP" request objects, for the
// tests of the downloader and the update flow. It serves files by address with the range
// rules of HTTP, keeps a journal of every request, and lets a test answer any request its
// own way. Waiting for an answer moves the virtual clock, as a blocked thread would see it.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/scheduler.h"
#include "platform/headless/services_headless.h"
#include "runtime/text.h"
#include "runtime/variant.h"

namespace tav::testing {

struct HttpRequestRecord {
  std::string method;
  std::string url;
  bool asynchronous = false;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order set

  std::string header(std::string_view name) const {
    for (const auto& [n, v] : headers)
      if (rt::equals_ignore_case(n, name)) return v;
    return {};
  }
};

struct HttpAnswer {
  int status = 200;
  std::string status_text = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Virtual milliseconds from the send until the answer is complete; never when unset.
  std::optional<std::uint64_t> latency_ms = 0;
};

class ScriptedHttpServer {
 public:
  explicit ScriptedHttpServer(hl::VirtualClock& clock) : m_clock(clock) {}

  // Serves these bytes at the address, honouring "Range: bytes=first-last".
  void put(std::string url, std::string bytes) { m_files[std::move(url)] = std::move(bytes); }
  // Answers every request in place of the file rules; an answer of nothing never comes,
  // so the request stays incomplete however long it is waited for.
  void respond_with(std::function<std::optional<HttpAnswer>(const HttpRequestRecord&)> f) {
    m_responder = std::move(f);
  }
  void set_latency_ms(std::uint64_t ms) { m_latency_ms = ms; }

  // Makes the factory create request objects of this server.
  void install(hl::ObjectFactoryHeadless& objects);

  const std::vector<HttpRequestRecord>& requests() const { return m_requests; }
  std::vector<std::string> ranges() const {
    std::vector<std::string> out;
    for (const auto& r : m_requests) out.push_back(r.header("Range"));
    return out;
  }
  int aborts() const { return m_aborts; }
  int waits() const { return m_waits; }

  // The answer the file rules give.
  HttpAnswer answer(const HttpRequestRecord& request) const;

 private:
  friend class ScriptedHttpRequest;
  hl::VirtualClock& m_clock;
  std::map<std::string, std::string> m_files;
  std::function<std::optional<HttpAnswer>(const HttpRequestRecord&)> m_responder;
  std::uint64_t m_latency_ms = 0;
  std::vector<HttpRequestRecord> m_requests;
  int m_aborts = 0;
  int m_waits = 0;
};

// One request object: open, setRequestHeader, send, readyState, waitForResponse (seconds),
// abort, status, statusText, responseBody (the bytes as text) and getResponseHeader.
class ScriptedHttpRequest : public rt::ObjectImpl {
 public:
  explicit ScriptedHttpRequest(ScriptedHttpServer& server) : m_server(server) {}

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override {
    if (is(member, "readyState")) return std::int32_t{ready_state()};
    if (is(member, "status")) return std::int32_t{complete() ? m_answer.status : 0};
    if (is(member, "statusText")) return complete() ? m_answer.status_text : std::string();
    if (is(member, "responseBody")) return complete() ? m_answer.body : std::string();
    if (is(member, "getResponseHeader")) return call(member, args);
    return {};
  }
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : rt::Variant(); };
    if (is(member, "open")) {
      m_request = HttpRequestRecord{arg(0).to_text(), arg(1).to_text(), arg(2).to_bool(), {}};
      m_state = 1;
    } else if (is(member, "setRequestHeader") && m_state == 1) {
      m_request.headers.emplace_back(arg(0).to_text(), arg(1).to_text());
    } else if (is(member, "send") && m_state == 1) {
      m_server.m_requests.push_back(m_request);
      std::optional<HttpAnswer> answer =
          m_server.m_responder ? m_server.m_responder(m_request) : m_server.answer(m_request);
      m_answer = answer.value_or(HttpAnswer{});
      if (!answer) m_answer.latency_ms.reset();
      if (m_answer.latency_ms) m_answer.latency_ms = *m_answer.latency_ms + m_server.m_latency_ms;
      m_sent_at = m_server.m_clock.milliseconds();
      m_state = 2;
    } else if (is(member, "waitForResponse")) {
      ++m_server.m_waits;
      return wait(static_cast<std::uint64_t>(std::max(0, arg(0).to_int())) * 1000);
    } else if (is(member, "abort")) {
      ++m_server.m_aborts;
      m_state = 0;
    } else if (is(member, "getResponseHeader")) {
      if (!complete()) return std::string();
      for (const auto& [n, v] : m_answer.headers)
        if (rt::equals_ignore_case(n, arg(0).to_text())) return v;
      return std::string();
    }
    return {};
  }

 private:
  static bool is(std::string_view a, std::string_view b) { return rt::equals_ignore_case(a, b); }
  bool complete() const {
    return m_state == 2 && m_answer.latency_ms &&
           m_server.m_clock.milliseconds() - m_sent_at >= *m_answer.latency_ms;
  }
  int ready_state() const { return complete() ? 4 : m_state; }
  bool wait(std::uint64_t ms) {
    if (m_state != 2 || complete()) return complete();
    const std::uint64_t waited = m_server.m_clock.milliseconds() - m_sent_at;
    const std::uint64_t left = m_answer.latency_ms ? *m_answer.latency_ms - waited : ms;
    m_server.m_clock.sleep(static_cast<int>(std::min(ms, left)));
    return complete();
  }

  ScriptedHttpServer& m_server;
  HttpRequestRecord m_request;
  HttpAnswer m_answer;
  std::uint64_t m_sent_at = 0;
  int m_state = 0;
};

inline void ScriptedHttpServer::install(hl::ObjectFactoryHeadless& objects) {
  objects.add("MSXML2.ServerXMLHTTP",
              [this] { return rt::Object(std::make_shared<ScriptedHttpRequest>(*this)); });
}

inline HttpAnswer ScriptedHttpServer::answer(const HttpRequestRecord& request) const {
  const auto file = m_files.find(request.url);
  if (file == m_files.end()) return HttpAnswer{404, "Not Found", {}, "missing"};
  const std::string& bytes = file->second;
  const std::string size = rt::int_text(static_cast<std::int64_t>(bytes.size()));
  const std::string range = request.header("Range");
  const std::size_t dash = range.find('-');
  if (range.rfind("bytes=", 0) != 0 || dash == std::string::npos) return HttpAnswer{200, "OK", {}, bytes};
  const auto first = static_cast<std::size_t>(rt::text_to_number(range.substr(6, dash - 6)));
  auto last = static_cast<std::size_t>(rt::text_to_number(range.substr(dash + 1)));
  if (first >= bytes.size())
    return HttpAnswer{416, "Requested Range Not Satisfiable", {{"Content-Range", "bytes */" + size}}, {}};
  last = std::min(last, bytes.size() - 1);
  return HttpAnswer{206,
                    "Partial Content",
                    {{"Content-Range", "bytes " + rt::int_text(static_cast<std::int64_t>(first)) + "-" +
                                           rt::int_text(static_cast<std::int64_t>(last)) + "/" + size}},
                    bytes.substr(first, last - first + 1)};
}

}  // namespace tav::testing
