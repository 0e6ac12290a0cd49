// The range downloader against a server that answers as the input scripts it. Invariants:
// no crash and no hang; nothing but the target file is written; the bytes the file held
// before are never changed; a download reported complete holds exactly the total that
// the server stated, as its last progress report gave it.
//
// Input: a byte of settings (bit 0: a file-size limit; bits 1-2: the block size in KB, 1
// to 4), a byte giving the length of the local file already there, then the answers
// separated by 0x02, each "status 0x01 Content-Range 0x01 body". After the script a
// request gets 404.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/headless/scheduler.h"
#include "platform/headless/services_headless.h"
#include "update/range_downloader.h"
#include "update/scripted_http_test.h"

namespace {

using tav::testing::HttpAnswer;
using tav::testing::HttpRequestRecord;

std::deque<HttpAnswer> script_of(std::string_view text) {
  std::deque<HttpAnswer> answers;
  for (const std::string& item : rt::split_text(text, "\x02")) {
    const auto fields = fuzz::pieces(item, '\x01', 3);
    HttpAnswer answer;
    answer.status = rt::text_to_int(fields[0]);
    answer.status_text = "scripted";
    if (!fields[1].empty()) answer.headers.emplace_back("Content-Range", fields[1]);
    answer.body = fields[2];
    answers.push_back(std::move(answer));
  }
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t settings = data[0];
  const std::string before(data[1], 'L');
  std::deque<HttpAnswer> script =
      script_of(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));

  hl::VirtualClock clock;
  hl::ObjectFactoryHeadless objects;
  tav::testing::ScriptedHttpServer server(clock);
  server.install(objects);
  server.respond_with([&script](const HttpRequestRecord&) -> std::optional<HttpAnswer> {
    if (script.empty()) return HttpAnswer{404, "Not Found", {}, {}};
    HttpAnswer next = std::move(script.front());
    script.pop_front();
    return next;
  });

  fuzz::MemoryFiles files;
  files.put_folder("c:/p");
  files.put_folder("c:/p/update");
  files.put_folder("c:/p/update/temp");
  const char* target = "c:/p/update/temp/up.dat.zip";
  if (!before.empty()) files.put(target, before);
  if (settings & 1) files.append_limit = 50000;

  tav::RangeDownloader downloader(objects, files, clock);
  std::int32_t reported_total = -1;
  const auto progress = [&reported_total](std::string_view, std::int32_t total, std::int32_t, std::int32_t) {
    reported_total = total;
  };
  if (!downloader.initialize(progress)) return 0;
  downloader.set_target_file(target);
  downloader.set_source("https://down.example/zgengxin/up.dat.zip", "");
  downloader.set_block_size(static_cast<std::uint8_t>(1 + ((settings >> 1) & 3)));
  const bool complete = downloader.download();

  for (const std::string& path : files.written)
    fuzz::check(path == fuzz::MemoryFiles::key(target), "a file other than the target was written");
  const std::int64_t length = files.file_length(target);
  const std::string after = length < 0 ? std::string() : files.files().at(fuzz::MemoryFiles::key(target));
  fuzz::check(after.compare(0, before.size(), before) == 0 && after.size() >= before.size(),
              "the bytes already downloaded were changed");
  fuzz::check(complete == (downloader.status_text() == tav::kDownloadComplete),
              "the answer and the outcome text disagree");
  if (complete)
    fuzz::check(length == reported_total, "a complete download that is not the stated total");
  return 0;
}
