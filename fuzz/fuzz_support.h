// What the harnesses share: a file system held in memory, so that an input runs in
// microseconds and every path a parser writes can be checked, and a cheap stand-in for the
// key derivation, whose cost would otherwise be the whole run.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.h"
#include "runtime/text.h"

namespace fuzz {

// Aborts with the reason: the driver and libFuzzer both keep the input that did it.
[[noreturn]] inline void fail(const char* why) {
  std::fprintf(stderr, "invariant broken: %s\n", why);
  std::abort();
}

inline void check(bool holds, const char* why) {
  if (!holds) fail(why);
}

// Paths are folded to one form: "/" as the separator, ASCII letters in lower case, as the
// Windows file system compares them.
class MemoryFiles : public rt::FileSystem {
 public:
  static std::string key(std::string_view path) {
    std::string k = rt::ascii_lower(path);
    for (char& c : k)
      if (c == '\\') c = '/';
    while (!k.empty() && k.back() == '/') k.pop_back();
    return k;
  }

  void put(std::string_view path, std::string_view bytes) { m_files[key(path)] = std::string(bytes); }
  void put_folder(std::string_view path) { m_folders[key(path)] = true; }
  const std::map<std::string, std::string>& files() const { return m_files; }
  std::vector<std::string> written;  // every path written, in order
  bool fail_reads = false;
  bool fail_writes = false;

  ReadResult read_file(std::string_view path) const override {
    if (fail_reads) return {ReadStatus::Error, {}};
    auto it = m_files.find(key(path));
    if (it == m_files.end()) return {ReadStatus::Missing, {}};
    return {ReadStatus::Ok, it->second};
  }
  bool write_file(std::string_view path, std::string_view bytes) override {
    written.push_back(key(path));
    if (fail_writes || !has_parent(path)) return false;
    m_files[key(path)] = std::string(bytes);
    return true;
  }
  bool append_file(std::string_view path, std::string_view bytes) override {
    written.push_back(key(path));
    if (fail_writes || !has_parent(path)) return false;
    m_files[key(path)] += bytes;
    return true;
  }
  std::int64_t file_length(std::string_view path) const override {
    auto it = m_files.find(key(path));
    return it == m_files.end() ? -1 : static_cast<std::int64_t>(it->second.size());
  }
  bool exists(std::string_view path) const override {
    return m_files.count(key(path)) != 0 || is_folder(path);
  }
  bool is_folder(std::string_view path) const override { return m_folders.count(key(path)) != 0; }
  bool delete_file(std::string_view path) override { return m_files.erase(key(path)) != 0; }
  bool delete_folder(std::string_view path) override {
    const std::string k = key(path);
    if (m_folders.erase(k) == 0) return false;
    for (auto it = m_files.begin(); it != m_files.end();)
      it = it->first.rfind(k + "/", 0) == 0 ? m_files.erase(it) : std::next(it);
    for (auto it = m_folders.begin(); it != m_folders.end();)
      it = it->first.rfind(k + "/", 0) == 0 ? m_folders.erase(it) : std::next(it);
    return true;
  }
  bool create_folder(std::string_view path) override {
    written.push_back(key(path) + "/");
    if (fail_writes || !has_parent(path)) return false;
    if (m_files.count(key(path)) != 0) return false;
    m_folders[key(path)] = true;
    return true;
  }
  std::unique_ptr<rt::AppendFile> open_for_append(std::string_view path) override {
    written.push_back(key(path));
    if (fail_writes || !has_parent(path) || is_folder(path)) return nullptr;
    return std::make_unique<HeldFile>(m_files[key(path)], append_limit);
  }
  std::vector<FindEntry> find_files(std::string_view, std::string_view) const override { return {}; }
  // The most bytes a held file may grow to, standing for a full disk.
  std::size_t append_limit = static_cast<std::size_t>(-1);
  bool set_hidden(std::string_view, bool) override { return true; }

 private:
  class HeldFile : public rt::AppendFile {
   public:
    HeldFile(std::string& bytes, std::size_t limit) : m_bytes(bytes), m_limit(limit) {}
    std::int64_t length() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    bool append(std::string_view bytes) override {
      if (bytes.size() > m_limit - std::min(m_limit, m_bytes.size())) return false;
      m_bytes += bytes;
      return true;
    }
    bool close() override { return true; }

   private:
    std::string& m_bytes;
    std::size_t m_limit;
  };

  bool has_parent(std::string_view path) const {
    const std::string k = key(path);
    const auto slash = k.rfind('/');
    return slash == std::string::npos || slash == 0 || m_folders.count(k.substr(0, slash)) != 0;
  }

  std::map<std::string, std::string> m_files;
  std::map<std::string, bool> m_folders;
};

// The input cut into pieces at a separator byte that the seeds use, for harnesses that
// need several texts from one input.
inline std::vector<std::string> pieces(std::string_view input, char separator, std::size_t count) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (out.size() + 1 < count) {
    const std::size_t at = input.find(separator, start);
    if (at == std::string_view::npos) break;
    out.emplace_back(input.substr(start, at - start));
    start = at + 1;
  }
  out.emplace_back(input.substr(std::min(start, input.size())));
  while (out.size() < count) out.emplace_back();
  return out;
}

}  // namespace fuzz
