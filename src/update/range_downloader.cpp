#include "update/range_downloader.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/text.h"

namespace tav {
namespace {

constexpr std::int32_t kInitialBlockSize = 10240;
constexpr int kReadyStateComplete = 4;
constexpr std::int32_t kStatusPartial = 206;
constexpr std::int32_t kStatusRangeNotSatisfiable = 416;
// Each wait for an answer lasts at most one second (the request object counts seconds),
// so that the block's time limit is tested about once a second.
constexpr std::int32_t kWaitSeconds = 1;

// "bytes first-last/length", the length "*" when the server does not know it.
struct ContentRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::optional<std::int64_t> length;
};

// Reads decimal digits at pos; nothing when there are none or the number is beyond 32 bits.
std::optional<std::int64_t> read_number(std::string_view text, std::size_t& pos) {
  const std::size_t begin = pos;
  std::int64_t value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    ++pos;
  }
  if (pos == begin) return std::nullopt;
  return value;
}

std::optional<ContentRange> parse_content_range(std::string_view header) {
  constexpr std::string_view kUnit = "bytes ";
  if (header.size() < kUnit.size() || !rt::equals_ignore_case(header.substr(0, kUnit.size()), kUnit))
    return std::nullopt;
  std::size_t pos = kUnit.size();
  ContentRange range;
  const auto first = read_number(header, pos);
  if (!first || pos >= header.size() || header[pos++] != '-') return std::nullopt;
  const auto last = read_number(header, pos);
  if (!last || *last < *first || pos >= header.size() || header[pos++] != '/') return std::nullopt;
  range.first = *first;
  range.last = *last;
  if (header.substr(pos) == "*") return range;
  const auto length = read_number(header, pos);
  if (!length || pos != header.size() || *last >= *length) return std::nullopt;
  range.length = *length;
  return range;
}

// The length that a Content-Range of a 416 answer ("bytes */length") states; nothing
// when it states none.
std::optional<std::int64_t> length_of_unsatisfied_range(std::string_view header) {
  const std::size_t slash = header.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::size_t pos = slash + 1;
  const auto length = read_number(header, pos);
  if (!length || pos != header.size()) return std::nullopt;
  return length;
}

}  // namespace

RangeDownloader::RangeDownloader(rt::ObjectFactory& objects, rt::FileSystem& files, rt::Clock& clock)
    : m_objects(&objects), m_files(&files), m_clock(&clock) {}

void RangeDownloader::release() {
  stop();
  m_request.release();
  m_initialised = false;
  m_busy = false;
  m_abort_requested = false;
  m_block_timeout_ms = 0;
  m_position = 0;
  m_progress_callback = nullptr;
  m_done_callback = nullptr;
  m_total_size = 0;
  m_block_size = 0;
  m_target_path.clear();
  m_status_text.clear();
  m_referer.clear();
  m_url.clear();
}

bool RangeDownloader::initialize(ProgressCallback progress, DoneCallback done) {
  if (m_initialised || m_busy) return false;
  rt::Object request = m_objects->create(kHttpRequestProgId);
  if (request.empty()) return false;
  m_request = std::move(request);
  m_initialised = true;
  m_busy = false;
  m_progress_callback = std::move(progress);
  m_done_callback = std::move(done);
  m_total_size = 0;
  m_abort_requested = false;
  m_block_size = kInitialBlockSize;
  m_block_timeout_ms = m_block_size * 10;
  return true;
}

void RangeDownloader::set_block_size(std::uint8_t kilobytes) {
  if (!m_initialised || m_busy) return;
  m_block_size = (kilobytes == 0 ? 4 : kilobytes) * 1024;
  m_block_timeout_ms = m_block_size * 10;
}

void RangeDownloader::set_source(std::string_view url, std::string_view referer) {
  if (!m_initialised || m_busy) return;
  m_url = url;
  m_referer = referer;
}

bool RangeDownloader::set_target_file(std::string_view path) {
  if (!m_initialised || m_busy) return false;
  m_target_path = path;
  return true;
}

void RangeDownloader::reset_progress() {
  m_busy = false;
  m_abort_requested = false;
  m_position = 0;
  m_total_size = 0;
}

std::int32_t RangeDownloader::percent_done() const {
  if (m_total_size == 0) return 0;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(m_position) * 100 / m_total_size);
}

void RangeDownloader::notify_done() {
  if (!m_done_callback) return;
  m_done_callback(m_url, m_request.get("status").to_int(), m_status_text, percent_done());
}

void RangeDownloader::stop() {
  if (!m_busy) return;
  m_abort_requested = true;
  m_request.call("abort");
}

bool RangeDownloader::download() {
  if (!m_initialised) {
    m_status_text = kDownloadNotInitialised;
    notify_done();
    return false;
  }
  if (m_busy) {
    m_status_text = kDownloadBusy;
    notify_done();
    return false;
  }
  const std::unique_ptr<rt::AppendFile> file = m_files->open_for_append(m_target_path);
  const std::int64_t length = file ? file->length() : -1;
  if (length < 0 || length > std::numeric_limits<std::int32_t>::max()) {
    m_status_text = kDownloadFileNotOpenable;
    notify_done();
    return false;
  }
  std::int32_t start = m_position = static_cast<std::int32_t>(length);
  m_busy = true;
  m_status_text.clear();
  m_abort_requested = false;
  std::int32_t percent = 0;
  for (;;) {
    send_block_request(start);
    const std::uint64_t t0 = m_clock->milliseconds();
    if (!wait_for_answer(t0)) break;
    if (take_answer(*file, start, percent, t0) != Block::Next) break;
  }
  return finish(*file);
}

bool RangeDownloader::finish(rt::AppendFile& file) {
  // A close that reports lost bytes undoes a success: the file is not what was fetched.
  if (!file.close() && m_status_text == kDownloadComplete) m_status_text = kDownloadWriteFailed;
  notify_done();
  reset_progress();
  return m_status_text == kDownloadComplete;
}

void RangeDownloader::send_block_request(std::int32_t start) {
  const std::int64_t end = static_cast<std::int64_t>(start) + m_block_size - 1;
  m_request.call("open", {rt::Variant("GET"), rt::Variant(m_url), rt::Variant(true)});
  const auto header = [this](std::string_view name, std::string_view value) {
    m_request.call("setRequestHeader", {rt::Variant(name), rt::Variant(value)});
  };
  header("Referer", m_referer);
  header("Accept", "*/*");
  header("User-Agent", "Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)");
  header("Range", "bytes=" + rt::int_text(start) + "-" + rt::int_text(end));
  header("Content-Type", "application/octet-stream");
  header("Pragma", "no-cache");
  header("Cache-Control", "no-cache");
  m_request.call("send");
}

bool RangeDownloader::wait_for_answer(std::uint64_t t0) {
  while (m_request.get("readyState").to_int() != kReadyStateComplete) {
    if (m_clock->milliseconds() - t0 > static_cast<std::uint64_t>(m_block_timeout_ms)) {
      m_request.call("abort");
      m_status_text = kDownloadTimedOut;
      return false;
    }
    if (m_abort_requested) {
      m_status_text = kDownloadAborted;
      return false;
    }
    m_request.call("waitForResponse", {rt::Variant(kWaitSeconds)});
  }
  return true;
}

RangeDownloader::Block RangeDownloader::take_answer(rt::AppendFile& file, std::int32_t& start,
                                                    std::int32_t& percent, std::uint64_t t0) {
  const std::int32_t status = m_request.get("status").to_int();
  // No answer at all (the server could not be reached): the request's own reason is the
  // outcome, not a claim about what the server supports.
  if (status == 0 || (status >= 300 && status != kStatusRangeNotSatisfiable)) {
    m_status_text = m_request.get("statusText").to_text();
    return Block::Done;
  }
  if (status < 300 && status != kStatusPartial) {
    m_status_text = kDownloadNoRanges;
    return Block::Done;
  }
  if (status == kStatusRangeNotSatisfiable) return take_unsatisfiable_range(file, percent, t0);
  return take_partial_block(file, start, percent, t0);
}

// A range that begins at or after the end of the server's file. It completes the download
// only when the local file holds exactly the length that the server states, and that
// length is the one the blocks of this download stated: a local file that is shorter
// (blocks missing) or longer (another file) is not the server's file.
RangeDownloader::Block RangeDownloader::take_unsatisfiable_range(const rt::AppendFile& file,
                                                                 std::int32_t& percent, std::uint64_t t0) {
  const std::string header = m_request.call("getResponseHeader", {rt::Variant("Content-Range")}).to_text();
  const std::optional<std::int64_t> stated = length_of_unsatisfied_range(header);
  if (!stated || file.length() != *stated || (m_total_size != 0 && *stated != m_total_size)) {
    m_status_text = m_request.get("statusText").to_text();
    return Block::Done;
  }
  m_total_size = static_cast<std::int32_t>(*stated);
  percent = percent_done();
  report_progress(percent, t0);
  m_status_text = kDownloadComplete;
  return Block::Done;
}

RangeDownloader::Block RangeDownloader::take_partial_block(rt::AppendFile& file, std::int32_t& start,
                                                           std::int32_t& percent, std::uint64_t t0) {
  const std::string header = m_request.call("getResponseHeader", {rt::Variant("Content-Range")}).to_text();
  const std::string body = m_request.get("responseBody").to_text();
  if (header.empty()) {
    // Without a range the block's place in the file is unknown; once earlier blocks of
    // this download stated the file's length, such a block could only damage the file.
    if (m_total_size != 0) {
      m_status_text = kDownloadLengthUnknown;
      return Block::Done;
    }
    if (!file.append(body)) {
      m_status_text = kDownloadWriteFailed;
      return Block::Done;
    }
    m_status_text = kDownloadLengthUnknown;
    report_progress(percent, t0);
    return Block::Done;
  }
  // Only the block that was asked for may join the file: a range that starts elsewhere, a
  // body of another length than the range, or a total other than the first block's (the
  // file changed on the server, or the server lies) would leave a file that is not the
  // server's.
  const std::optional<ContentRange> range = parse_content_range(header);
  if (!range || range->first != start ||
      static_cast<std::int64_t>(body.size()) != range->last - range->first + 1 ||
      (m_total_size != 0 && range->length != m_total_size)) {
    m_status_text = kDownloadNoRanges;
    return Block::Done;
  }
  if (!file.append(body)) {
    m_status_text = kDownloadWriteFailed;
    return Block::Done;
  }
  // A block without a known length cannot tell when the file is complete.
  if (!range->length) {
    m_status_text = kDownloadLengthUnknown;
    report_progress(percent, t0);
    return Block::Done;
  }
  m_total_size = static_cast<std::int32_t>(*range->length);
  const auto last = static_cast<std::int32_t>(range->last);
  m_position += last - start + 1;
  if (m_position > m_total_size) m_position = m_total_size;
  percent = percent_done();
  start = last + 1;
  report_progress(percent, t0);
  if (m_position == m_total_size) {
    m_status_text = kDownloadComplete;
    return Block::Done;
  }
  return m_abort_requested ? Block::Done : Block::Next;
}

void RangeDownloader::report_progress(std::int32_t percent, std::uint64_t t0) {
  const std::uint64_t elapsed = m_clock->milliseconds() - t0;
  // KB per second as block / 1.024 / elapsed, worked out exactly in integers: in floating
  // point 1.024 has no exact form, and the 32-bit build's extended precision would then
  // turn a block of exactly 20 KB per second into 19.
  const std::int32_t speed =
      elapsed == 0 || m_block_size <= 0 ? 0
                   : static_cast<std::int32_t>(static_cast<std::uint64_t>(m_block_size) * 1000u /
                                               (1024u * elapsed));
  if (m_progress_callback) m_progress_callback(m_target_path, m_total_size, speed, percent);
}

}  // namespace tav
