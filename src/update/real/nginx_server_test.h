// A real web server for the tests of the downloader and the update flow: Debian's nginx,
// started on a free loopback port with a configuration, temporary paths, logs and pid file
// of its own in a scratch folder, and stopped (the folder removed) when the object goes.
// Its access log records the Range header and the answer of every request.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/process_testing.h"
#include "runtime/text.h"

#ifndef TAVRIN_NGINX
#define TAVRIN_NGINX ""
#endif

namespace tav::testing {

// Runs a program with its arguments and waits for it; its output goes to the file at
// output_path. True when it exits with 0.
inline bool run_program(const std::vector<std::string>& argv, const std::string& output_path) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int out = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int none = ::open("/dev/null", O_RDONLY);
    if (out >= 0) ::dup2(out, 1), ::dup2(out, 2);
    if (none >= 0) ::dup2(none, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline void pause_ms(long ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000};
  ::nanosleep(&t, nullptr);
}

class NginxServer {
 public:
  // With tls, the server answers https with a certificate for 127.0.0.1 made for it.
  explicit NginxServer(bool tls = false) : m_tls(tls), m_folder(px::testing::make_scratch_folder("tavrin-nginx")) {
    if (m_folder.empty()) {
      ADD_FAILURE() << "no scratch folder";
      return;
    }
    ::mkdir((m_folder + "/www").c_str(), 0755);
    if (m_tls && !make_certificate()) return;
    for (int attempt = 0; attempt < 5 && m_pid <= 0; ++attempt) start();
    if (m_pid <= 0) ADD_FAILURE() << "nginx (" << TAVRIN_NGINX << ") did not start:\n" << error_log();
  }
  ~NginxServer() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      ::waitpid(m_pid, &status, 0);
    }
    px::testing::remove_tree(m_folder);
  }
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  bool running() const { return m_pid > 0; }
  // Serves the bytes at the path ("/a/b.zip"), making the folders it needs.
  void put(std::string_view path, std::string_view bytes) const {
    std::string file = m_folder + "/www";
    for (std::size_t slash = path.find('/', 1); slash != std::string_view::npos; slash = path.find('/', slash + 1))
      ::mkdir((file + std::string(path.substr(0, slash))).c_str(), 0755);
    file += std::string(path);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << file;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  // "127.0.0.1:port", as the program's download host setting names a server.
  std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
  std::string url(std::string_view path) const {
    return std::string(m_tls ? "https://" : "http://") + host() + std::string(path);
  }
  // The certificate the server shows, for the client to trust (tls only).
  std::string certificate() const { return m_folder + "/cert.pem"; }
  // Each request as "path range status bytes-sent", in order. The server writes a line
  // when it has sent its answer, so the lines of the answers a client has are waited for.
  std::vector<std::string> requests(std::size_t at_least = 0) const {
    std::vector<std::string> lines;
    for (int tries = 0; tries < 200; ++tries) {
      lines = rt::split_text(px::testing::read_small_file(m_folder + "/access.log"), "\n");
      if (lines.size() >= at_least) break;
      pause_ms(10);
    }
    return lines;
  }
  // The Range header of each request ("-" when none).
  std::vector<std::string> ranges(std::size_t at_least = 0) const {
    std::vector<std::string> out;
    for (const std::string& line : requests(at_least)) {
      const std::vector<std::string> fields = rt::split_text(line, " ");
      out.push_back(fields.size() > 1 ? fields[1] : "");
    }
    return out;
  }
  std::string error_log() const { return px::testing::read_small_file(m_folder + "/error.log"); }

 private:
  bool make_certificate() {
    const bool made = run_program({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                   "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                   m_folder + "/key.pem", "-out", certificate()},
                                  m_folder + "/openssl.log");
    if (!made) ADD_FAILURE() << "openssl made no certificate:\n" << px::testing::read_small_file(m_folder + "/openssl.log");
    return made;
  }

  static std::uint16_t free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    std::uint16_t port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
      port = ntohs(a.sin_port);
    ::close(s);
    return port;
  }

  bool accepts_connections() const {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(m_port);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
  }

  void write_configuration() const {
    const std::string& d = m_folder;
    std::string conf =
        "daemon off;\nmaster_process off;\nworker_processes 1;\n"
        "pid " + d + "/nginx.pid;\nerror_log " + d + "/error.log warn;\n"
        "events { worker_connections 64; }\n"
        "http {\n"
        "  log_format ranges '$uri $http_range $status $body_bytes_sent';\n"
        "  access_log " + d + "/access.log ranges;\n"
        "  client_body_temp_path " + d + "/client_body;\n  proxy_temp_path " + d + "/proxy;\n"
        "  fastcgi_temp_path " + d + "/fastcgi;\n  uwsgi_temp_path " + d + "/uwsgi;\n"
        "  scgi_temp_path " + d + "/scgi;\n"
        "  default_type application/octet-stream;\n"
        "  server {\n"
        "    listen 127.0.0.1:" + std::to_string(m_port) + (m_tls ? " ssl" : "") + ";\n";
    if (m_tls) conf += "    ssl_certificate " + certificate() + ";\n    ssl_certificate_key " + d + "/key.pem;\n";
    conf +=
        "    root " + d + "/www;\n"
        // A server that ignores Range, as some proxies and old servers do.
        "    location /no-ranges/ { max_ranges 0; }\n"
        "  }\n}\n";
    const int fd = ::open((d + "/nginx.conf").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    (void)!::write(fd, conf.data(), conf.size());
    ::close(fd);
  }

  // One try on a port that was free a moment ago; another process may take it first, and
  // nginx then ends at once.
  void start() {
    m_port = free_port();
    write_configuration();
    const std::string program = TAVRIN_NGINX;
    if (program.empty()) return;
    const pid_t pid = ::fork();
    if (pid < 0) return;
    if (pid == 0) {
      const int none = ::open("/dev/null", O_RDWR);
      if (none >= 0) ::dup2(none, 0), ::dup2(none, 1), ::dup2(none, 2);
      ::execl(program.c_str(), program.c_str(), "-e", (m_folder + "/error.log").c_str(), "-p", m_folder.c_str(),
              "-c", (m_folder + "/nginx.conf").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int tries = 0; tries < 500; ++tries) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) return;  // it ended: the port was taken
      if (accepts_connections()) {
        m_pid = pid;
        return;
      }
      pause_ms(10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }

  bool m_tls;
  std::string m_folder;
  std::uint16_t m_port = 0;
  pid_t m_pid = -1;
};

}  // namespace tav::testing
