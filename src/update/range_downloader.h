// Downloads one file over HTTP in fixed-size blocks, each block a GET request with a
// "Range" header, appending every block to a local file. A download that stopped part-way
// resumes from the local file's length. The whole download runs inside one call of
// download() on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/services.h"
#include "runtime/variant.h"

namespace tav {

// Outcome texts that status_text() can end with.
inline constexpr char kDownloadNotInitialised[] = "没有初始化";
inline constexpr char kDownloadBusy[] = "正在下载中……";
inline constexpr char kDownloadFileNotOpenable[] = "本地文件无法打开";
inline constexpr char kDownloadTimedOut[] = "数据下载超时，建议重试。";
inline constexpr char kDownloadAborted[] = "用户中止了下载";
inline constexpr char kDownloadNoRanges[] = "服务器不支持断点续传！";
inline constexpr char kDownloadLengthUnknown[] = "文件长度未知！";
inline constexpr char kDownloadComplete[] = "下载完毕";
// A block that could not be written to the local file (a full disk, a file-size limit).
inline constexpr char kDownloadWriteFailed[] = "本地文件写入失败";

inline constexpr char kHttpRequestProgId[] = "MSXML2.ServerXMLHTTP";

class RangeDownloader {
 public:
  // Called after each block: (target path, total size, speed in KB per second, percent).
  using ProgressCallback = std::function<void(std::string_view, std::int32_t, std::int32_t, std::int32_t)>;
  // Called at the end: (url, HTTP status of the last answer, status text, percent).
  using DoneCallback = std::function<void(std::string_view, std::int32_t, std::string_view, std::int32_t)>;

  // A new downloader has every field 0 or empty; the services are only held.
  RangeDownloader(rt::ObjectFactory& objects, rt::FileSystem& files, rt::Clock& clock);
  RangeDownloader(const RangeDownloader&) = default;
  RangeDownloader& operator=(const RangeDownloader&) = default;
  ~RangeDownloader() { release(); }

  // Stops any transfer and forgets the request object, the callbacks and every setting.
  void release();
  // Creates the request object and sets 10 KB blocks. Refused (false, nothing changes)
  // once initialised or while busy; false when the request object cannot be created.
  bool initialize(ProgressCallback progress = {}, DoneCallback done = {});
  // Blocks of kilobytes x 1024 bytes (0 counts as 4), allowing 10 ms per byte of a block.
  // Only while initialised and idle.
  void set_block_size(std::uint8_t kilobytes);
  void set_source(std::string_view url, std::string_view referer);
  bool set_target_file(std::string_view path);
  // Runs the download to its end; true exactly when status_text() is "下载完毕". The
  // target file is held open from the first block to the last, so that nobody else writes
  // it meanwhile. A block that cannot be written ends the download; the file then ends
  // after the last block written, and the next download resumes there.
  bool download();
  void reset_progress();
  // Hands the outcome to the done callback, if any.
  void notify_done();
  // Asks a running download to end; effective when called from a callback.
  void stop();

  const std::string& status_text() const { return m_status_text; }
  bool initialised() const { return m_initialised; }
  bool busy() const { return m_busy; }
  std::int32_t block_size() const { return m_block_size; }
  std::int32_t block_timeout_ms() const { return m_block_timeout_ms; }
  std::int32_t position() const { return m_position; }
  std::int32_t total_size() const { return m_total_size; }
  const rt::Object& request() const { return m_request; }

 private:
  enum class Block { Next, Done, Failed };
  bool wait_for_answer(std::uint64_t t0);
  Block take_answer(rt::AppendFile& file, std::int32_t& start, std::int32_t& percent, std::uint64_t t0);
  Block take_unsatisfiable_range(const rt::AppendFile& file, std::int32_t& percent, std::uint64_t t0);
  Block take_partial_block(rt::AppendFile& file, std::int32_t& start, std::int32_t& percent, std::uint64_t t0);
  void send_block_request(std::int32_t start);
  void report_progress(std::int32_t percent, std::uint64_t t0);
  std::int32_t percent_done() const;
  // The end of every download that opened the file: close it, report, then idle again.
  bool finish(rt::AppendFile& file);

  rt::ObjectFactory* m_objects;
  rt::FileSystem* m_files;
  rt::Clock* m_clock;

  rt::Object m_request;
  bool m_initialised = false;
  std::string m_url;
  std::string m_referer;
  std::int32_t m_block_timeout_ms = 0;
  std::string m_status_text;
  std::string m_target_path;
  bool m_busy = false;
  std::int32_t m_position = 0;
  ProgressCallback m_progress_callback;
  DoneCallback m_done_callback;
  std::int32_t m_total_size = 0;
  bool m_abort_requested = false;
  std::int32_t m_block_size = 0;
};

}  // namespace tav
