#include "update/range_downloader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/headless/world.h"
#include "runtime/forwarding_files_test.h"
#include "update/scripted_http_test.h"

namespace {

using tav::RangeDownloader;
using tav::testing::HttpAnswer;
using tav::testing::HttpRequestRecord;
using tav::testing::ScriptedHttpServer;

constexpr char kUrl[] = "https://down.example/pkg.zip";

// Bytes that differ from block to block, zero bytes included.
std::string file_of(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

struct Progress {
  std::string path;
  int total, speed, percent;
};
struct Done {
  std::string url;
  int status;
  std::string text;
  int percent;
};

class RangeDownloaderTest : public ::testing::Test {
 protected:
  RangeDownloaderTest() { server.install(w.objects); }

  // The program's own set-up: 20-KB blocks, an empty referer.
  void set_up(RangeDownloader& d) {
    ASSERT_TRUE(d.initialize([this](std::string_view path, int total, int speed, int percent) {
      progress.push_back({std::string(path), total, speed, percent});
      if (on_progress) on_progress();
    }, [this](std::string_view url, int status, std::string_view text, int percent) {
      done.push_back({std::string(url), status, std::string(text), percent});
    }));
    ASSERT_TRUE(d.set_target_file(target));
    d.set_source(kUrl, "");
    d.set_block_size(20);
  }
  std::vector<int> percents() const {
    std::vector<int> out;
    for (const auto& p : progress) out.push_back(p.percent);
    return out;
  }

  hl::World w;
  ScriptedHttpServer server{w.clock};
  RangeDownloader downloader{w.objects, *w.files, w.clock};
  std::string target = w.folder() + "\\pkg.zip";
  std::vector<Progress> progress;
  std::vector<Done> done;
  std::function<void()> on_progress;
};

TEST_F(RangeDownloaderTest, DownloadsInBlocksWithTheRangeHeadersAndReportsEachBlock) {
  const std::string file = file_of(88576);
  server.put(kUrl, file);
  server.set_latency_ms(1000);
  set_up(downloader);

  EXPECT_TRUE(downloader.download());

  EXPECT_EQ(downloader.status_text(), tav::kDownloadComplete);
  EXPECT_EQ(w.read_file("pkg.zip"), file);
  EXPECT_EQ(server.ranges(), (std::vector<std::string>{"bytes=0-20479", "bytes=20480-40959",
                                                       "bytes=40960-61439", "bytes=61440-81919",
                                                       "bytes=81920-102399"}));
  const HttpRequestRecord& first = server.requests().front();
  EXPECT_EQ(first.method, "GET");
  EXPECT_EQ(first.url, kUrl);
  EXPECT_TRUE(first.asynchronous);
  const std::vector<std::pair<std::string, std::string>> headers{
      {"Referer", ""},
      {"Accept", "*/*"},
      {"User-Agent", "Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)"},
      {"Range", "bytes=0-20479"},
      {"Content-Type", "application/octet-stream"},
      {"Pragma", "no-cache"},
      {"Cache-Control", "no-cache"}};
  EXPECT_EQ(first.headers, headers);

  EXPECT_EQ(percents(), (std::vector<int>{23, 46, 69, 92, 100}));
  for (const Progress& p : progress) {
    EXPECT_EQ(p.path, target);
    EXPECT_EQ(p.total, 88576);
    EXPECT_EQ(p.speed, 20);  // a 20,480-byte block in one second
  }
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].url, kUrl);
  EXPECT_EQ(done[0].status, 206);
  EXPECT_EQ(done[0].text, tav::kDownloadComplete);
  EXPECT_EQ(done[0].percent, 100);
  // Idle again, ready for the next download.
  EXPECT_FALSE(downloader.busy());
  EXPECT_EQ(downloader.position(), 0);
  EXPECT_EQ(downloader.total_size(), 0);
}

TEST_F(RangeDownloaderTest, ResumesAfterTheBytesTheLocalFileHolds) {
  const std::string file = file_of(50000);
  server.put(kUrl, file);
  w.put_file("pkg.zip", file.substr(0, 30000));
  set_up(downloader);

  EXPECT_TRUE(downloader.download());
  EXPECT_EQ(server.ranges(), (std::vector<std::string>{"bytes=30000-50479"}));
  EXPECT_EQ(w.read_file("pkg.zip"), file);
  EXPECT_EQ(percents(), std::vector<int>{100});
}

TEST_F(RangeDownloaderTest, AFileAlreadyCompleteEndsWithTheUnsatisfiableRange) {
  const std::string file = file_of(20000);
  server.put(kUrl, file);
  w.put_file("pkg.zip", file);
  set_up(downloader);

  EXPECT_TRUE(downloader.download());
  EXPECT_EQ(downloader.status_text(), tav::kDownloadComplete);
  EXPECT_EQ(server.ranges(), std::vector<std::string>{"bytes=20000-40479"});
  EXPECT_EQ(w.read_file("pkg.zip"), file);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].total, 20000);
  EXPECT_EQ(progress[0].percent, 100);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].status, 416);
}

// Answers that end the download before the file is complete, and what stays in the file.
TEST_F(RangeDownloaderTest, AnswersThatEndTheDownloadEarly) {
  const std::string block(20480, 'b');
  struct Case {
    const char* what;
    HttpAnswer answer;
    std::string outcome;
    std::string file_after;
  };
  const std::vector<Case> cases{
      {"a server that ignores Range", {200, "OK", {}, "whole file"}, tav::kDownloadNoRanges, ""},
      {"a missing file", {404, "Not Found", {}, "<html>"}, "Not Found", ""},
      {"a server error", {503, "Service Unavailable", {}, ""}, "Service Unavailable", ""},
      {"a block without Content-Range", {206, "Partial Content", {}, block}, tav::kDownloadLengthUnknown, block},
      {"a block of unknown length",
       {206, "Partial Content", {{"Content-Range", "bytes 0-20479/*"}}, block},
       tav::kDownloadLengthUnknown,
       block},
      {"a block that starts elsewhere",
       {206, "Partial Content", {{"Content-Range", "bytes 100-20579/90000"}}, block},
       tav::kDownloadNoRanges,
       ""},
      {"a body shorter than its range",
       {206, "Partial Content", {{"Content-Range", "bytes 0-20479/90000"}}, "short"},
       tav::kDownloadNoRanges,
       ""},
      {"a range that ends beyond its length",
       {206, "Partial Content", {{"Content-Range", "bytes 0-20479/20000"}}, block},
       tav::kDownloadNoRanges,
       ""},
      {"no answer at all", {0, "Couldn't connect to server", {}, ""}, "Couldn't connect to server", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.files->delete_file(target);
    progress.clear();
    done.clear();
    server.respond_with([&c](const HttpRequestRecord&) { return c.answer; });
    RangeDownloader d(w.objects, *w.files, w.clock);
    set_up(d);

    EXPECT_FALSE(d.download());
    EXPECT_EQ(d.status_text(), c.outcome);
    EXPECT_EQ(w.read_file("pkg.zip"), c.file_after);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].status, c.answer.status);
    EXPECT_EQ(done[0].percent, 0);
    for (const Progress& p : progress) EXPECT_EQ(p.percent, 0);
    EXPECT_FALSE(d.busy());
  }
}

// Answers, one per request in turn, that must not complete the download: what the server
// states about its file has to agree from block to block and with the local file.
TEST_F(RangeDownloaderTest, AnswersThatDisagreeAboutTheFileNeverComplete) {
  const std::string block(20480, 'b');
  const auto partial = [](std::string range, std::string body) {
    return HttpAnswer{206, "Partial Content", {{"Content-Range", std::move(range)}}, std::move(body)};
  };
  const auto unsatisfiable = [](std::vector<std::pair<std::string, std::string>> headers) {
    return HttpAnswer{416, "Requested Range Not Satisfiable", std::move(headers), "<html>416</html>"};
  };
  struct Case {
    const char* what;
    std::string local;
    std::vector<HttpAnswer> answers;
    std::string outcome;
    std::string file_after;
  };
  const std::vector<Case> cases{
      {"a 416 after a short 206", "",
       {partial("bytes 0-99/1000", block.substr(0, 100)), unsatisfiable({{"Content-Range", "bytes */1000"}})},
       "Requested Range Not Satisfiable", block.substr(0, 100)},
      {"a 416 that shrinks the total after a short 206", "",
       {partial("bytes 0-99/1000", block.substr(0, 100)), unsatisfiable({{"Content-Range", "bytes */100"}})},
       "Requested Range Not Satisfiable", block.substr(0, 100)},
      {"a total that grows between blocks", "",
       {partial("bytes 0-20479/30000", block), partial("bytes 20480-40959/50000", block)},
       tav::kDownloadNoRanges, block},
      {"a total that shrinks between blocks", "",
       {partial("bytes 0-20479/88576", block), partial("bytes 20480-40959/40960", block)},
       tav::kDownloadNoRanges, block},
      {"a later block of unknown total", "",
       {partial("bytes 0-20479/88576", block), partial("bytes 20480-40959/*", block)},
       tav::kDownloadNoRanges, block},
      {"a later block without Content-Range", "",
       {partial("bytes 0-20479/88576", block), HttpAnswer{206, "Partial Content", {}, block}},
       tav::kDownloadLengthUnknown, block},
      {"a 416 completing a short file", "123456789",
       {unsatisfiable({{"Content-Range", "bytes */32"}})},
       "Requested Range Not Satisfiable", "123456789"},
      {"a 416 to a local file longer than the server's", std::string(40, 'L'),
       {unsatisfiable({{"Content-Range", "bytes */32"}})},
       "Requested Range Not Satisfiable", std::string(40, 'L')},
      {"a 416 that states no length", "123456789",
       {unsatisfiable({})},
       "Requested Range Not Satisfiable", "123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.files->delete_file(target);
    if (!c.local.empty()) w.put_file("pkg.zip", c.local);
    done.clear();
    std::size_t next = 0;
    server.respond_with([&c, &next](const HttpRequestRecord&) {
      return next < c.answers.size() ? c.answers[next++] : HttpAnswer{500, "Internal Server Error", {}, ""};
    });
    RangeDownloader d(w.objects, *w.files, w.clock);
    set_up(d);

    EXPECT_FALSE(d.download());
    EXPECT_EQ(d.status_text(), c.outcome);
    EXPECT_EQ(next, c.answers.size());
    EXPECT_EQ(w.read_file("pkg.zip"), c.file_after);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NE(done[0].percent, 100);
  }
}

// Forwards to the machine's files, but the held target accepts only so many blocks: the
// next one fails as on a full disk, and the file keeps what it held before that block.
class FilesThatFillUp : public rt::testing::ForwardingFiles {
 public:
  FilesThatFillUp(rt::FileSystem& real, int blocks) : ForwardingFiles(real), m_blocks(blocks) {}
  std::unique_ptr<rt::AppendFile> open_for_append(std::string_view p) override {
    auto file = ForwardingFiles::open_for_append(p);
    return file ? std::make_unique<Filling>(std::move(file), m_blocks) : nullptr;
  }

 private:
  class Filling : public rt::AppendFile {
   public:
    Filling(std::unique_ptr<rt::AppendFile> file, int blocks) : m_file(std::move(file)), m_left(blocks) {}
    std::int64_t length() const override { return m_file->length(); }
    bool append(std::string_view bytes) override { return m_left-- > 0 && m_file->append(bytes); }
    bool close() override { return m_file->close(); }

   private:
    std::unique_ptr<rt::AppendFile> m_file;
    int m_left;
  };
  int m_blocks;
};

TEST_F(RangeDownloaderTest, ABlockThatCannotBeWrittenEndsTheDownloadAndTheNextCallResumes) {
  const std::string file = file_of(88576);
  server.put(kUrl, file);
  FilesThatFillUp full(*w.files, 2);
  RangeDownloader d(w.objects, full, w.clock);
  set_up(d);

  EXPECT_FALSE(d.download());
  EXPECT_EQ(d.status_text(), tav::kDownloadWriteFailed);
  EXPECT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(w.read_file("pkg.zip"), file.substr(0, 40960));
  EXPECT_EQ(percents(), (std::vector<int>{23, 46}));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].text, tav::kDownloadWriteFailed);
  EXPECT_EQ(done[0].percent, 46);  // the position stayed at the last block written
  EXPECT_FALSE(d.busy());

  // Room again: the next call asks for the block that failed.
  RangeDownloader again(w.objects, *w.files, w.clock);
  set_up(again);
  EXPECT_TRUE(again.download());
  EXPECT_EQ(server.ranges()[3], "bytes=40960-61439");
  EXPECT_EQ(w.read_file("pkg.zip"), file);
}

TEST_F(RangeDownloaderTest, TheTargetIsHeldFromTheFirstBlockToTheLast) {
  const std::string file = file_of(50000);
  server.put(kUrl, file);
  set_up(downloader);
  std::vector<std::string> seen;
  on_progress = [&] {
    // Readable meanwhile, but nobody else may write, replace or delete it.
    seen.push_back(w.read_file("pkg.zip"));
    EXPECT_FALSE(w.files->write_file(target, "replaced"));
    EXPECT_FALSE(w.files->append_file(target, "more"));
    EXPECT_FALSE(w.files->delete_file(target));
    EXPECT_EQ(w.files->open_for_append(target), nullptr);
  };

  EXPECT_TRUE(downloader.download());
  EXPECT_EQ(seen, (std::vector<std::string>{file.substr(0, 20480), file.substr(0, 40960), file}));
  EXPECT_TRUE(w.files->write_file(target, "free again"));
}

TEST_F(RangeDownloaderTest, StopFromTheProgressCallbackEndsAfterThatBlockAndALaterCallResumes) {
  const std::string file = file_of(88576);
  server.put(kUrl, file);
  set_up(downloader);
  on_progress = [this] { downloader.stop(); };

  EXPECT_FALSE(downloader.download());
  EXPECT_EQ(downloader.status_text(), "");
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(w.read_file("pkg.zip"), file.substr(0, 20480));

  on_progress = nullptr;
  EXPECT_TRUE(downloader.download());
  EXPECT_EQ(server.ranges()[1], "bytes=20480-40959");
  EXPECT_EQ(w.read_file("pkg.zip"), file);
}

TEST_F(RangeDownloaderTest, ABlockThatNeverArrivesTimesOutAfterItsAllowance) {
  server.respond_with([](const HttpRequestRecord&) { return std::optional<HttpAnswer>(); });
  set_up(downloader);
  const std::uint64_t t0 = w.clock.milliseconds();

  EXPECT_FALSE(downloader.download());

  EXPECT_EQ(downloader.status_text(), tav::kDownloadTimedOut);
  EXPECT_EQ(server.aborts(), 1);
  // 204,800 ms for a 20-KB block, tested after each wait of one second.
  const std::uint64_t waited = w.clock.milliseconds() - t0;
  EXPECT_GT(waited, 204800u);
  EXPECT_LE(waited, 205800u);
  EXPECT_EQ(w.read_file("pkg.zip"), "");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].status, 0);
  EXPECT_FALSE(downloader.busy());
}

TEST_F(RangeDownloaderTest, BlockSizesAndTheirTimeAllowances) {
  EXPECT_TRUE(downloader.initialize());
  EXPECT_EQ(downloader.block_size(), 10240);
  EXPECT_EQ(downloader.block_timeout_ms(), 102400);
  for (const auto& [kilobytes, size, timeout] :
       std::vector<std::tuple<int, int, int>>{{0, 4096, 40960}, {20, 20480, 204800}, {255, 261120, 2611200}}) {
    downloader.set_block_size(static_cast<std::uint8_t>(kilobytes));
    EXPECT_EQ(downloader.block_size(), size);
    EXPECT_EQ(downloader.block_timeout_ms(), timeout);
  }
  RangeDownloader fresh(w.objects, *w.files, w.clock);
  fresh.set_block_size(20);
  EXPECT_EQ(fresh.block_size(), 0);
}

TEST_F(RangeDownloaderTest, RefusalsLeaveTheStateAsItWas) {
  EXPECT_FALSE(downloader.download());
  EXPECT_EQ(downloader.status_text(), tav::kDownloadNotInitialised);
  EXPECT_FALSE(downloader.set_target_file(target));
  EXPECT_TRUE(server.requests().empty());

  set_up(downloader);
  EXPECT_FALSE(downloader.initialize());
  EXPECT_EQ(downloader.block_size(), 20480);
  EXPECT_TRUE(downloader.initialised());
  EXPECT_EQ(w.objects.created().size(), 1u);

  // A download asked for while one runs is refused and leaves the running one alone.
  server.put(kUrl, file_of(30000));
  std::vector<bool> nested;
  on_progress = [&] { if (nested.empty()) nested.push_back(downloader.download()); };
  EXPECT_TRUE(downloader.download());
  EXPECT_EQ(nested, std::vector<bool>{false});
  // The refusal before initialize had no done callback to call yet.
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].text, tav::kDownloadBusy);
  EXPECT_EQ(done[1].text, tav::kDownloadComplete);
}

TEST_F(RangeDownloaderTest, ATargetThatCannotBeOpenedIsRefusedBeforeAnyRequest) {
  set_up(downloader);
  ASSERT_TRUE(downloader.set_target_file(w.folder() + "\\missing\\pkg.zip"));
  EXPECT_FALSE(downloader.download());
  EXPECT_EQ(downloader.status_text(), tav::kDownloadFileNotOpenable);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(downloader.busy());
}

TEST_F(RangeDownloaderTest, WithoutARequestObjectNothingIsInitialised) {
  hl::ObjectFactoryHeadless none;
  RangeDownloader d(none, *w.files, w.clock);
  EXPECT_FALSE(d.initialize());
  EXPECT_FALSE(d.initialised());
  EXPECT_FALSE(d.download());
  EXPECT_EQ(d.status_text(), tav::kDownloadNotInitialised);
}

TEST_F(RangeDownloaderTest, ReleaseForgetsEverythingAndAllowsANewStart) {
  set_up(downloader);
  downloader.release();
  EXPECT_FALSE(downloader.initialised());
  EXPECT_TRUE(downloader.request().empty());
  EXPECT_EQ(downloader.block_size(), 0);
  EXPECT_EQ(server.aborts(), 0);  // nothing ran, so nothing was stopped
  EXPECT_TRUE(downloader.initialize());
}

}  // namespace
