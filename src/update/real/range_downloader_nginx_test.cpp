// The range downloader through the machine's own HTTP client (libcurl) against real web
// servers: nginx for what servers do, a small server of the test's own for what they
// should not do, and a file-size limit for a full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/headless/world.h"
#include "platform/posix/http_request_posix.h"
#include "platform/posix/local_http_server_test.h"
#include "update/range_downloader.h"
#include "update/real/nginx_server_test.h"

namespace tav {
namespace {

// Bytes that differ from block to block, zero bytes included.
std::string file_of(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// The Range values of a download from byte first of a file of size bytes, in 20-KB blocks.
std::vector<std::string> block_ranges(std::size_t first, std::size_t size) {
  std::vector<std::string> out;
  do {
    out.push_back("bytes=" + std::to_string(first) + "-" + std::to_string(first + 20479));
    first += 20480;
  } while (first < size);
  return out;
}

class DownloadFromRealServers : public ::testing::Test {
 protected:
  DownloadFromRealServers() {
    w.objects.add(kHttpRequestProgId, [] { return px::make_http_request_posix(); });
  }
  void SetUp() override { ASSERT_TRUE(nginx.running()); }

  // The program's own set-up: 20-KB blocks, an empty referer.
  bool download(const std::string& url) {
    RangeDownloader d(w.objects, *w.files, w.clock);
    EXPECT_TRUE(d.initialize());
    d.set_target_file(target);
    d.set_source(url, "");
    d.set_block_size(20);
    const bool done = d.download();
    outcome = d.status_text();
    return done;
  }
  std::string local() const { return w.read_file("pkg.bin"); }

  hl::World w;
  testing::NginxServer nginx;
  std::string target = w.folder() + "\\pkg.bin";
  std::string outcome;
};

TEST_F(DownloadFromRealServers, FilesOfEveryBoundaryArriveByteForByte) {
  std::size_t requests = 0;
  for (const std::size_t size : {1u, 20479u, 20480u, 20481u, 88576u}) {
    SCOPED_TRACE(size);
    const std::string bytes = file_of(size);
    const std::string path = "/files/" + std::to_string(size) + ".bin";
    nginx.put(path, bytes);
    w.files->delete_file(target);

    EXPECT_TRUE(download(nginx.url(path)));
    EXPECT_EQ(outcome, kDownloadComplete);
    EXPECT_EQ(local(), bytes);
    const std::vector<std::string> expected = block_ranges(0, size);
    std::vector<std::string> ranges = nginx.ranges(requests + expected.size());
    ASSERT_GE(ranges.size(), requests);
    ranges.erase(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(requests));
    EXPECT_EQ(ranges, expected);
    requests += expected.size();
  }
  for (const std::string& line : nginx.requests(requests)) EXPECT_NE(line.find(" 206 "), std::string::npos) << line;
}

// nginx answers a range of an empty file with the whole (empty) file and 200: the
// downloader, which asks only for ranges, cannot tell that from a server without them.
TEST_F(DownloadFromRealServers, AnEmptyFileComesAsAWholeAnswer) {
  nginx.put("/files/empty.bin", "");
  EXPECT_FALSE(download(nginx.url("/files/empty.bin")));
  EXPECT_EQ(outcome, kDownloadNoRanges);
  EXPECT_EQ(local(), "");
  EXPECT_EQ(nginx.requests(1), std::vector<std::string>{"/files/empty.bin bytes=0-20479 200 0"});
}

TEST_F(DownloadFromRealServers, APartialFileResumesAndOnlyTheServersLengthCompletesIt) {
  const std::string bytes = file_of(88576);
  nginx.put("/pkg.bin", bytes);
  w.put_file("pkg.bin", bytes.substr(0, 30000));

  EXPECT_TRUE(download(nginx.url("/pkg.bin")));
  EXPECT_EQ(local(), bytes);
  EXPECT_EQ(nginx.ranges(3), block_ranges(30000, 88576));

  // Complete already: the range past the end is unsatisfiable, and the length the
  // server states is the local file's.
  EXPECT_TRUE(download(nginx.url("/pkg.bin")));
  EXPECT_EQ(outcome, kDownloadComplete);
  EXPECT_EQ(nginx.requests(4).back().rfind("/pkg.bin bytes=88576-109055 416 ", 0), 0u);

  // A local file longer than the server's is not the server's file.
  w.put_file("pkg.bin", bytes + "extra");
  EXPECT_FALSE(download(nginx.url("/pkg.bin")));
  EXPECT_EQ(outcome, "Requested Range Not Satisfiable");
  EXPECT_EQ(local(), bytes + "extra");
}

TEST_F(DownloadFromRealServers, AServerThatIgnoresRangeWritesNothing) {
  nginx.put("/no-ranges/pkg.bin", file_of(30000));
  EXPECT_FALSE(download(nginx.url("/no-ranges/pkg.bin")));
  EXPECT_EQ(outcome, kDownloadNoRanges);
  EXPECT_EQ(local(), "");
  EXPECT_EQ(nginx.requests(1), std::vector<std::string>{"/no-ranges/pkg.bin bytes=0-20479 200 30000"});
}

// Answers no honest server gives, from a server of the test's own, one connection each.
TEST_F(DownloadFromRealServers, AnswersThatLieOrBreakOffNeverComplete) {
  const std::string bytes = file_of(88576);
  const auto block = [&bytes](std::size_t first, std::size_t last, const std::string& total) {
    return px::reply("HTTP/1.1 206 Partial Content",
                     "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + total + "\r\n",
                     bytes.substr(first, last - first + 1));
  };
  const std::string first_block = block(0, 20479, "88576");
  // The head promises 20,480 bytes; 5,000 come, and the connection closes.
  const std::string broken = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 20480-40959/88576\r\n"
                             "Content-Length: 20480\r\nConnection: close\r\n\r\n" + bytes.substr(20480, 5000);
  const std::string short_total = px::reply("HTTP/1.1 416 Requested Range Not Satisfiable",
                                            "Content-Range: bytes */32\r\n", "");
  struct Case {
    const char* what;
    std::string local;
    std::vector<px::LocalHttpServer::Reply> replies;
    std::string outcome;  // empty: the client's own reason for a broken transfer
    std::string local_after;
  };
  const std::vector<Case> cases{
      {"a connection closed mid-body", "", {{first_block}, {broken}}, "", bytes.substr(0, 20480)},
      {"a total that changes between blocks", "", {{first_block}, {block(20480, 40959, "99999")}},
       kDownloadNoRanges, bytes.substr(0, 20480)},
      {"a 416 completing a short file", "123456789", {{short_total}}, "Requested Range Not Satisfiable",
       "123456789"},
      {"a 416 after a short 206", "",
       {{block(0, 99, "1000")},
        {px::reply("HTTP/1.1 416 Requested Range Not Satisfiable", "Content-Range: bytes */1000\r\n", "")}},
       "Requested Range Not Satisfiable", bytes.substr(0, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.files->delete_file(target);
    if (!c.local.empty()) w.put_file("pkg.bin", c.local);
    px::LocalHttpServer server(c.replies);

    EXPECT_FALSE(download(server.url("/pkg.bin")));
    if (c.outcome.empty()) {
      EXPECT_NE(outcome, "");
      EXPECT_NE(outcome, kDownloadComplete);
    } else {
      EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_EQ(local(), c.local_after);
    EXPECT_EQ(server.requests().size(), c.replies.size());
  }

  // What the broken transfer left resumes from the real server.
  w.files->delete_file(target);
  w.put_file("pkg.bin", bytes.substr(0, 20480));
  nginx.put("/pkg.bin", bytes);
  EXPECT_TRUE(download(nginx.url("/pkg.bin")));
  EXPECT_EQ(local(), bytes);
  EXPECT_EQ(nginx.ranges(4), block_ranges(20480, 88576));
}

// A full disk, as a file-size limit of 50,000 bytes gives it to one process: the third
// block cannot be written whole. The download runs in a child process that has the limit
// (with SIGXFSZ ignored, so that the write fails rather than the process).
TEST_F(DownloadFromRealServers, ADiskThatFillsUpKeepsTheBlocksWrittenAndTheNextCallResumes) {
  const std::string bytes = file_of(88576);
  nginx.put("/pkg.bin", bytes);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{50000, 50000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    const bool done = download(nginx.url("/pkg.bin"));
    ::_exit(done ? 1 : outcome == kDownloadWriteFailed ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as complete, 2: another outcome, 3: no limit";
  // Two whole blocks; nothing of the third, which did not fit.
  EXPECT_EQ(local(), bytes.substr(0, 40960));
  EXPECT_EQ(nginx.ranges(3), block_ranges(0, 61440));

  EXPECT_TRUE(download(nginx.url("/pkg.bin")));
  EXPECT_EQ(local(), bytes);
  const std::vector<std::string> ranges = nginx.ranges(6);
  ASSERT_EQ(ranges.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(ranges.begin() + 3, ranges.end()), block_ranges(40960, 88576));
}

}  // namespace
}  // namespace tav
