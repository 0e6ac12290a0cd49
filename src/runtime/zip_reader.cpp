// Reads ZIP archives from the central directory, which is what every writer keeps exact
// (local headers may defer their sizes to a data descriptor). Only what update packages
// use is read: one disk, no encryption, stored or deflated entries; Zip64 records are
// read where the classic ones defer to them, as Info-ZIP's streamed archives do.
#include "runtime/zip_reader.h"

#include <zlib.h>

#include <cstdint>
#include <optional>

namespace rt {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint16_t kZip64ExtraTag = 0x0001;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
constexpr std::uint16_t kFlagUtf8Name = 0x0800;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
// Everything is unpacked in memory before anything is written; an archive that claims
// more than this is refused rather than exhausting a 32-bit process.
constexpr std::uint64_t kMaxTotalSize = 256u * 1024 * 1024;

// Little-endian reads that answer nothing past the end of the bytes.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
  bool has(std::size_t at, std::size_t count) const {
    return at <= m_bytes.size() && count <= m_bytes.size() - at;
  }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8); }
  std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
  std::uint64_t u64(std::size_t at) const { return u32(at) | static_cast<std::uint64_t>(u32(at + 4)) << 32; }
  std::string_view view(std::size_t at, std::size_t count) const { return m_bytes.substr(at, count); }
  std::size_t size() const { return m_bytes.size(); }

 private:
  std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(m_bytes[at]); }
  std::string_view m_bytes;
};

struct CentralEntry {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t local_offset = 0;
  std::string name;
};

struct Directory {
  std::size_t offset = 0;
  std::size_t size = 0;
  std::size_t count = 0;
};

// Where the classic end record defers to the Zip64 one (a field of all ones), the Zip64
// end record that its locator points to gives the directory; it too must describe one
// disk, and lie before the locator.
std::optional<Directory> read_zip64_directory(const Reader& in, std::size_t end_at) {
  if (end_at < kZip64LocatorSize) return std::nullopt;
  const std::size_t locator = end_at - kZip64LocatorSize;
  if (in.u32(locator) != kZip64LocatorSignature || in.u32(locator + 4) != 0 || in.u32(locator + 16) > 1)
    return std::nullopt;
  const std::uint64_t at = in.u64(locator + 8);
  if (at > locator || locator - at < kZip64EndSize || in.u32(at) != kZip64EndSignature) return std::nullopt;
  if (in.u32(at + 16) != 0 || in.u32(at + 20) != 0 || in.u64(at + 24) != in.u64(at + 32)) return std::nullopt;
  const std::uint64_t count = in.u64(at + 32), size = in.u64(at + 40), offset = in.u64(at + 48);
  if (offset > at || size > at - offset || count > size / kCentralSize) return std::nullopt;
  return Directory{static_cast<std::size_t>(offset), static_cast<std::size_t>(size), static_cast<std::size_t>(count)};
}

// The end record is the last 22 bytes unless the archive carries a comment, which may be
// up to 64 KiB long; the search runs backward so that a comment holding the signature
// cannot hide the real record.
std::optional<Directory> find_directory(const Reader& in) {
  if (in.size() < kEndSize) return std::nullopt;
  const std::size_t lowest = in.size() - kEndSize > kMaxCommentSize ? in.size() - kEndSize - kMaxCommentSize : 0;
  for (std::size_t at = in.size() - kEndSize + 1; at-- > lowest;) {
    if (in.u32(at) != kEndSignature || at + kEndSize + in.u16(at + 20) > in.size()) continue;
    const std::uint16_t disk = in.u16(at + 4), directory_disk = in.u16(at + 6);
    const std::uint16_t on_disk = in.u16(at + 8), total = in.u16(at + 10);
    const Directory found{in.u32(at + 16), in.u32(at + 12), total};
    const bool defers = disk == 0xFFFF || directory_disk == 0xFFFF || on_disk == 0xFFFF || total == 0xFFFF ||
                        found.size == 0xFFFFFFFF || found.offset == 0xFFFFFFFF;
    if (defers) return read_zip64_directory(in, at);
    // Spanned archives are refused.
    if (disk != 0 || directory_disk != 0 || on_disk != total) return std::nullopt;
    if (found.offset > at || found.size > at - found.offset) return std::nullopt;
    return found;
  }
  return std::nullopt;
}

// The Zip64 extra field holds, in this order, the uncompressed size, the packed size and
// the local header's offset, each only when the classic field is all ones.
bool read_zip64_extra(const Reader& in, std::size_t at, std::size_t size, CentralEntry& e) {
  const std::size_t end = at + size;
  while (end - at >= 4) {
    const std::uint16_t tag = in.u16(at), length = in.u16(at + 2);
    at += 4;
    if (length > end - at) return false;
    if (tag == kZip64ExtraTag) {
      std::size_t field = at;
      for (std::uint64_t* value : {&e.size, &e.packed_size, &e.local_offset}) {
        if (*value != 0xFFFFFFFF) continue;
        if (field + 8 > at + length) return false;
        *value = in.u64(field);
        field += 8;
      }
      return true;
    }
    at += length;
  }
  return false;
}

bool read_central(const Reader& in, const Directory& dir, std::vector<CentralEntry>& out) {
  std::size_t at = dir.offset;
  const std::size_t end = dir.offset + dir.size;
  for (std::size_t i = 0; i < dir.count; ++i) {
    if (at > end || end - at < kCentralSize || in.u32(at) != kCentralSignature) return false;
    CentralEntry e;
    e.flags = in.u16(at + 8);
    e.method = in.u16(at + 10);
    e.crc = in.u32(at + 16);
    e.packed_size = in.u32(at + 20);
    e.size = in.u32(at + 24);
    const std::size_t name_size = in.u16(at + 28);
    const std::size_t rest = name_size + in.u16(at + 30) + in.u16(at + 32);
    e.local_offset = in.u32(at + 42);
    if (end - at - kCentralSize < rest) return false;
    e.name = in.view(at + kCentralSize, name_size);
    if (e.flags & (kFlagEncrypted | kFlagStrongEncryption)) return false;
    if (e.method != kMethodStored && e.method != kMethodDeflated) return false;
    const bool defers = e.packed_size == 0xFFFFFFFF || e.size == 0xFFFFFFFF || e.local_offset == 0xFFFFFFFF;
    if (defers && !read_zip64_extra(in, at + kCentralSize + name_size, in.u16(at + 30), e)) return false;
    out.push_back(std::move(e));
    at += kCentralSize + rest;
  }
  return true;
}

// The entry's packed bytes, found through its local header; the local name must be the
// central one, so that no reader of another kind could be shown a different file.
std::optional<std::string_view> packed_data(const Reader& in, const CentralEntry& e) {
  if (e.local_offset >= in.size() || e.packed_size > in.size()) return std::nullopt;
  const auto at = static_cast<std::size_t>(e.local_offset);
  if (!in.has(at, kLocalSize) || in.u32(at) != kLocalSignature) return std::nullopt;
  const std::size_t name_size = in.u16(at + 26);
  const std::size_t data_at = at + kLocalSize + name_size + in.u16(at + 28);
  if (!in.has(at + kLocalSize, name_size) || in.view(at + kLocalSize, name_size) != e.name) return std::nullopt;
  const auto packed_size = static_cast<std::size_t>(e.packed_size);
  if (!in.has(data_at, packed_size)) return std::nullopt;
  return in.view(data_at, packed_size);
}

// Raw deflate (no zlib header), as ZIP stores it. The output grows only as real data
// arrives, so a size field that lies cannot make the reader allocate it up front.
std::optional<Bytes> inflate_raw(std::string_view packed, std::uint64_t size) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
  Bytes out;
  // zlib's input pointer is not const in older headers; it only reads through it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  int status = Z_OK;
  char chunk[16384];
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_BUF_ERROR && z.avail_in == 0) break;  // the input ended too early
    out.append(chunk, sizeof chunk - z.avail_out);
    if (out.size() > size) break;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END || out.size() != size || z.avail_in != 0) return std::nullopt;
  return out;
}

std::optional<Bytes> unpack(std::string_view packed, const CentralEntry& e) {
  std::optional<Bytes> data;
  if (e.method == kMethodStored) {
    if (packed.size() == e.size) data = Bytes(packed);
  } else {
    data = inflate_raw(packed, e.size);
  }
  if (!data) return std::nullopt;
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data->data()),
                          static_cast<uInt>(data->size()));
  if (crc != e.crc) return std::nullopt;
  return data;
}

bool is_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// "\" to "/". In a code page 936 name the byte of "\" may be the trail byte of a
// double-byte character and stays; a UTF-8 name has no such bytes.
std::string normalise_separators(std::string_view name, bool utf8) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!utf8 && is_lead_byte(static_cast<unsigned char>(out[i]))) {
      ++i;
      continue;
    }
    if (out[i] == '\\') out[i] = '/';
  }
  return out;
}

}  // namespace

bool read_zip(std::string_view archive, std::vector<ZipEntry>& entries) {
  entries.clear();
  const Reader in(archive);
  const std::optional<Directory> dir = find_directory(in);
  std::vector<CentralEntry> central;
  if (!dir || !read_central(in, *dir, central)) return false;
  std::uint64_t total = 0;
  for (const CentralEntry& e : central) {
    if (e.size > kMaxTotalSize) return false;
    total += e.size;
  }
  if (total > kMaxTotalSize) return false;

  std::vector<ZipEntry> out;
  for (const CentralEntry& e : central) {
    const std::optional<std::string_view> packed = packed_data(in, e);
    if (!packed) return false;
    std::optional<Bytes> data = unpack(*packed, e);
    if (!data) return false;
    ZipEntry entry;
    entry.utf8_name = (e.flags & kFlagUtf8Name) != 0;
    entry.name = normalise_separators(e.name, entry.utf8_name);
    entry.is_folder = !entry.name.empty() && entry.name.back() == '/';
    if (entry.is_folder && !data->empty()) return false;
    entry.data = std::move(*data);
    out.push_back(std::move(entry));
  }
  entries = std::move(out);
  return true;
}

}  // namespace rt
