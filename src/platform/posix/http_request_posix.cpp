#include "platform/posix/http_request_posix.h"

#include <curl/curl.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/monotonic_posix.h"
#include "runtime/text.h"

namespace px {
namespace {

// The time limits that the Windows object keeps by default: 60 s to connect, and 30 s in
// which some data must arrive. Without them a silent server would hold a synchronous send
// or an unbounded wait for ever.
constexpr long kConnectTimeoutSeconds = 60;
constexpr long kStallSeconds = 30;
constexpr long kMaxRedirects = 10;

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
      return false;
  }
  return true;
}

bool has_line_break_or_nul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Only web addresses, and none with blanks or control characters that could split the
// request line.
bool is_web_address(std::string_view url) {
  const bool web = (url.size() > 7 && rt::equals_ignore_case(url.substr(0, 7), "http://")) ||
                   (url.size() > 8 && rt::equals_ignore_case(url.substr(0, 8), "https://"));
  if (!web) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 || b == 0x7F;
  });
}

// The reason phrase when the status line carried none (HTTP/2 has none).
std::string standard_reason(long status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Requested Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
  }
}

std::string trim_line(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

class HttpRequestPosix : public rt::ObjectImpl {
 public:
  HttpRequestPosix(std::size_t max_answer_bytes, std::string trusted_certificates)
      : m_max_answer_bytes(max_answer_bytes), m_trusted_certificates(std::move(trusted_certificates)) {
    init_curl_once();
    m_multi = curl_multi_init();
  }
  ~HttpRequestPosix() override {
    abort();
    if (m_easy != nullptr) curl_easy_cleanup(m_easy);
    if (m_multi != nullptr) curl_multi_cleanup(m_multi);
  }
  HttpRequestPosix(const HttpRequestPosix&) = delete;
  HttpRequestPosix& operator=(const HttpRequestPosix&) = delete;

  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override;

 private:
  enum State { kUnsent = 0, kOpened = 1, kSent = 2, kReceiving = 3, kComplete = 4 };

  void open(std::string_view method, std::string_view url, bool asynchronous);
  void set_request_header(std::string_view name, std::string_view value);
  void send(std::string_view body);
  bool wait_for_response(std::int64_t timeout_ms);
  void abort();
  int ready_state();
  void pump(int timeout_ms);
  void complete_with_error(std::string reason);
  bool start_transfer(std::string_view body);
  std::string response_header(std::string_view name) const;
  void clear_answer();

  static size_t on_body(char* data, size_t size, size_t count, void* self);
  static size_t on_header(char* data, size_t size, size_t count, void* self);

  std::size_t m_max_answer_bytes;
  std::string m_trusted_certificates;
  CURLM* m_multi = nullptr;
  CURL* m_easy = nullptr;
  bool m_in_flight = false;
  State m_state = kUnsent;
  std::string m_method;
  std::string m_url;
  bool m_asynchronous = false;
  std::string m_open_error;
  std::vector<std::string> m_request_headers;
  std::string m_request_body;
  char m_error[CURL_ERROR_SIZE] = {};

  long m_status = 0;
  std::string m_status_text;
  std::vector<std::pair<std::string, std::string>> m_response_headers;
  std::string m_body;
  bool m_too_large = false;
};

rt::Variant HttpRequestPosix::get(std::string_view member, const std::vector<rt::Variant>& args) {
  const auto is = [member](std::string_view name) { return rt::equals_ignore_case(member, name); };
  if (is("readyState")) return std::int32_t{ready_state()};
  const bool complete = ready_state() == kComplete;
  if (is("status")) return std::int32_t{complete ? static_cast<std::int32_t>(m_status) : 0};
  if (is("statusText")) return complete ? m_status_text : std::string();
  if (is("responseBody")) return complete ? m_body : std::string();
  if (is("getResponseHeader")) return call(member, args);
  return {};
}

rt::Variant HttpRequestPosix::call(std::string_view member, const std::vector<rt::Variant>& args) {
  const auto is = [member](std::string_view name) { return rt::equals_ignore_case(member, name); };
  const auto arg = [&args](std::size_t i) { return i < args.size() ? args[i] : rt::Variant(); };
  if (is("open")) {
    open(arg(0).to_text(), arg(1).to_text(), arg(2).to_bool());
  } else if (is("setRequestHeader")) {
    set_request_header(arg(0).to_text(), arg(1).to_text());
  } else if (is("send")) {
    send(arg(0).to_text());
  } else if (is("waitForResponse")) {
    // Seconds, as the Windows object counts them; without an argument, no limit of its own.
    const bool limited = !arg(0).is_empty() && arg(0).to_int() >= 0;
    return wait_for_response(limited ? static_cast<std::int64_t>(arg(0).to_int()) * 1000 : -1);
  } else if (is("abort")) {
    abort();
  } else if (is("getResponseHeader")) {
    return ready_state() == kComplete ? response_header(arg(0).to_text()) : std::string();
  }
  return {};
}

void HttpRequestPosix::open(std::string_view method, std::string_view url, bool asynchronous) {
  abort();
  m_method = rt::ascii_upper(method);
  m_url = url;
  m_asynchronous = asynchronous;
  m_request_headers.clear();
  m_open_error.clear();
  if (!is_token(m_method)) m_open_error = "The request method is not valid.";
  else if (!is_web_address(m_url)) m_open_error = "Only http:// and https:// addresses can be requested.";
  m_state = kOpened;
}

void HttpRequestPosix::set_request_header(std::string_view name, std::string_view value) {
  // A line break in either would let the caller's text start headers of its own.
  if (m_state != kOpened || !is_token(name) || has_line_break_or_nul(value)) return;
  // "Name;" is how libcurl is told to send a header with an empty value.
  m_request_headers.push_back(value.empty() ? std::string(name) + ";"
                                            : std::string(name) + ": " + std::string(value));
}

void HttpRequestPosix::send(std::string_view body) {
  if (m_state != kOpened) return;
  clear_answer();
  if (!m_open_error.empty()) {
    complete_with_error(m_open_error);
    return;
  }
  if (!start_transfer(body)) return;
  m_state = kSent;
  if (m_asynchronous) {
    pump(0);
  } else {
    wait_for_response(-1);
  }
}

bool HttpRequestPosix::start_transfer(std::string_view body) {
  if (m_multi == nullptr || (m_easy == nullptr && (m_easy = curl_easy_init()) == nullptr)) {
    complete_with_error("The HTTP client could not be started.");
    return false;
  }
  curl_easy_reset(m_easy);
  m_error[0] = '\0';
  curl_easy_setopt(m_easy, CURLOPT_URL, m_url.c_str());
  curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect may not leave the web, nor fall from https back to plain http.
  const bool secure = rt::equals_ignore_case(m_url.substr(0, 8), "https://");
  curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_error);
  if (!m_trusted_certificates.empty()) curl_easy_setopt(m_easy, CURLOPT_CAINFO, m_trusted_certificates.c_str());
  curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &HttpRequestPosix::on_body);
  curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &HttpRequestPosix::on_header);
  curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
  if (m_method == "GET") {
    curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
  } else if (m_method == "HEAD") {
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, m_method.c_str());
    m_request_body = body;
    curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(m_request_body.size()));
    curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_request_body.c_str());
  }
  curl_slist* headers = nullptr;
  for (const std::string& h : m_request_headers) {
    curl_slist* more = curl_slist_append(headers, h.c_str());
    if (more == nullptr) break;
    headers = more;
  }
  // The list must live as long as the transfer; it is kept by the handle's private pointer.
  curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(m_easy, CURLOPT_PRIVATE, headers);
  if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK) {
    curl_slist_free_all(headers);
    curl_easy_setopt(m_easy, CURLOPT_PRIVATE, static_cast<void*>(nullptr));
    complete_with_error("The HTTP client could not be started.");
    return false;
  }
  m_in_flight = true;
  return true;
}

int HttpRequestPosix::ready_state() {
  pump(0);
  return m_state;
}

bool HttpRequestPosix::wait_for_response(std::int64_t timeout_ms) {
  const std::int64_t deadline = timeout_ms < 0 ? -1 : monotonic_ms() + timeout_ms;
  pump(0);
  while (m_in_flight) {
    const std::int64_t left = deadline < 0 ? 1000 : deadline - monotonic_ms();
    if (left <= 0) break;
    pump(static_cast<int>(std::min<std::int64_t>(left, 1000)));
  }
  return m_state == kComplete;
}

void HttpRequestPosix::pump(int timeout_ms) {
  if (!m_in_flight) return;
  int running = 0;
  curl_multi_perform(m_multi, &running);
  if (running > 0 && timeout_ms > 0) {
    curl_multi_poll(m_multi, nullptr, 0, timeout_ms, nullptr);
    curl_multi_perform(m_multi, &running);
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
    if (message->msg != CURLMSG_DONE || message->easy_handle != m_easy) continue;
    const CURLcode result = message->data.result;
    abort();  // takes the handle out of the transfer and frees the header list
    if (result == CURLE_OK) {
      curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &m_status);
      // curl reads whatever number a malformed status line holds; an answer without a
      // three-digit status code is no valid HTTP answer, and fails like a broken one.
      if (m_status < 100 || m_status > 999) return complete_with_error("The server's answer has no valid status.");
      if (m_status_text.empty()) m_status_text = standard_reason(m_status);
      m_state = kComplete;
    } else if (m_too_large) {
      const auto limit = static_cast<std::int64_t>(m_max_answer_bytes);
      complete_with_error("The answer is larger than " + rt::int_text(limit) + " bytes.");
    } else {
      complete_with_error(m_error[0] != '\0' ? std::string(m_error) : curl_easy_strerror(result));
    }
    return;
  }
  if (m_in_flight && m_state == kSent && m_status != 0) m_state = kReceiving;
}

void HttpRequestPosix::abort() {
  if (m_in_flight) {
    curl_multi_remove_handle(m_multi, m_easy);
    void* headers = nullptr;
    curl_easy_getinfo(m_easy, CURLINFO_PRIVATE, &headers);
    curl_slist_free_all(static_cast<curl_slist*>(headers));
    curl_easy_setopt(m_easy, CURLOPT_PRIVATE, static_cast<void*>(nullptr));
    m_in_flight = false;
  }
  m_state = kUnsent;
}

void HttpRequestPosix::complete_with_error(std::string reason) {
  clear_answer();
  m_status_text = std::move(reason);
  m_state = kComplete;
}

void HttpRequestPosix::clear_answer() {
  m_status = 0;
  m_status_text.clear();
  m_response_headers.clear();
  m_body.clear();
  m_too_large = false;
}

std::string HttpRequestPosix::response_header(std::string_view name) const {
  std::string value;
  for (const auto& [n, v] : m_response_headers) {
    if (!rt::equals_ignore_case(n, name)) continue;
    if (!value.empty()) value += ", ";
    value += v;
  }
  return value;
}

size_t HttpRequestPosix::on_body(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<HttpRequestPosix*>(self);
  const size_t bytes = size * count;
  if (request->m_body.size() + bytes > request->m_max_answer_bytes) {
    request->m_too_large = true;
    return 0;  // ends the transfer with a write error
  }
  request->m_body.append(data, bytes);
  return bytes;
}

size_t HttpRequestPosix::on_header(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<HttpRequestPosix*>(self);
  const std::string_view line(data, size * count);
  if (line.size() > 5 && line.substr(0, 5) == "HTTP/") {
    // Each answer on the way (a redirect, a "100 Continue") starts the headers afresh, so
    // only the final answer's are kept.
    request->m_response_headers.clear();
    request->m_body.clear();
    const std::size_t code = line.find(' ');
    const std::size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
    request->m_status = code == std::string_view::npos ? 0 : rt::text_to_int(line.substr(code + 1, 3));
    request->m_status_text = reason == std::string_view::npos ? std::string() : trim_line(line.substr(reason + 1));
    return size * count;
  }
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0)
    request->m_response_headers.emplace_back(trim_line(line.substr(0, colon)), trim_line(line.substr(colon + 1)));
  return size * count;
}

}  // namespace

rt::Object make_http_request_posix(std::size_t max_answer_bytes, std::string trusted_certificates) {
  return rt::Object(std::make_shared<HttpRequestPosix>(max_answer_bytes, std::move(trusted_certificates)));
}

}  // namespace px
