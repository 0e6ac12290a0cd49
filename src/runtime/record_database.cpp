// The record database file, version 1. Every number is an unsigned little-endian integer.
//
//   offset  size  contents
//        0     8  magic "TAVRECDB"
//        8     4  format version, 1
//       12     4  PBKDF2 iteration count, 1 to 1,000,000
//       16    16  PBKDF2 salt
//       32    16  nonce
//       48     n  payload, encrypted
//     48+n    32  tag: HMAC-SHA-256 with the MAC key over bytes 0 to 48+n-1
//
// Keys: PBKDF2-HMAC-SHA-256(password, salt, iterations) gives 64 bytes; the first 32 are
// the encryption key, the last 32 the MAC key. The password is taken as the bytes the
// program holds (code page 936).
//
// Encryption: the payload is XORed with a keystream whose block i (32 bytes, counting
// from 0) is HMAC-SHA-256(encryption key, nonce || i as 8 bytes). The nonce is fresh for
// every file, so two files made with the same password never share a keystream.
//
// Payload (plain):
//   record count                                     4
//   per record: field count                          4
//     per field: byte length                         4
//                bytes                               length
// with no bytes after the last record.
//
// The tag is checked before anything is decrypted; a wrong password fails the same check
// as a damaged byte, so the two cannot be told apart.
#include "runtime/record_database.h"

#include <cstdint>

namespace rt {
namespace {

constexpr std::string_view kMagic = "TAVRECDB";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kNonceSize = 16;
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + kSaltSize + kNonceSize;
constexpr std::size_t kTagSize = 32;
constexpr std::size_t kKeySize = 32;
// The derivation runs on the GUI thread at every load of the keyword list, before the
// tag can tell a damaged file: a count above ten times what the maker's tool writes is
// refused at once rather than freezing the guard for seconds.
constexpr std::uint32_t kMaxIterations = 1'000'000;

void put_u32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t get_u32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

// XORs the data with the keystream; the same call encrypts and decrypts.
void apply_keystream(Crypto& crypto, std::string_view key, std::string_view nonce, Bytes& data) {
  std::uint64_t block = 0;
  for (std::size_t pos = 0; pos < data.size(); ++block) {
    Bytes input(nonce);
    for (int i = 0; i < 8; ++i) input.push_back(static_cast<char>((block >> (8 * i)) & 0xFF));
    const Bytes stream = crypto.hmac_sha256(key, input);
    if (stream.empty()) return;  // cannot happen with a working back end; the tag then fails
    for (std::size_t i = 0; i < stream.size() && pos < data.size(); ++i, ++pos) data[pos] ^= stream[i];
  }
}

// Compares in time that does not depend on where the first difference is.
bool same_tag(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

Bytes encode_records(const std::vector<std::vector<std::string>>& records) {
  Bytes out;
  put_u32(out, static_cast<std::uint32_t>(records.size()));
  for (const auto& record : records) {
    put_u32(out, static_cast<std::uint32_t>(record.size()));
    for (const std::string& field : record) {
      put_u32(out, static_cast<std::uint32_t>(field.size()));
      out += field;
    }
  }
  return out;
}

// Reads the payload, checking every count against the bytes that remain before it
// allocates anything, so that no count can ask for more memory than the file holds.
bool decode_records(std::string_view in, std::vector<std::vector<std::string>>& records) {
  std::size_t pos = 0;
  auto read_count = [&](std::uint32_t& v, std::size_t min_item_size) {
    if (in.size() - pos < 4) return false;
    v = get_u32(in, pos);
    pos += 4;
    return min_item_size == 0 || v <= (in.size() - pos) / min_item_size;
  };
  std::uint32_t record_count = 0;
  if (!read_count(record_count, 4)) return false;
  records.reserve(record_count);
  for (std::uint32_t r = 0; r < record_count; ++r) {
    std::uint32_t field_count = 0;
    if (!read_count(field_count, 4)) return false;
    std::vector<std::string>& record = records.emplace_back();
    record.reserve(field_count);
    for (std::uint32_t f = 0; f < field_count; ++f) {
      std::uint32_t length = 0;
      if (!read_count(length, 0) || length > in.size() - pos) return false;
      record.emplace_back(in.substr(pos, length));
      pos += length;
    }
  }
  return pos == in.size();
}

struct Keys {
  Bytes encryption;
  Bytes mac;
};

std::optional<Keys> derive_keys(Crypto& crypto, std::string_view password, std::string_view salt,
                                std::uint32_t iterations) {
  const std::optional<Bytes> derived = crypto.pbkdf2_sha256(password, salt, iterations, 2 * kKeySize);
  if (!derived || derived->size() != 2 * kKeySize) return std::nullopt;
  return Keys{derived->substr(0, kKeySize), derived->substr(kKeySize)};
}

}  // namespace

bool RecordDatabase::open(const FileSystem& files, Crypto& crypto, std::string_view path,
                          std::string_view password) {
  // Cleared first, so that a failed open never leaves the previous file's records.
  close();
  const FileSystem::ReadResult file = files.read_file(path);
  if (file.status != FileSystem::ReadStatus::Ok) return false;
  const std::string_view bytes = file.bytes;
  if (bytes.size() < kHeaderSize + kTagSize || bytes.substr(0, kMagic.size()) != kMagic) return false;
  if (get_u32(bytes, 8) != kVersion) return false;
  const std::uint32_t iterations = get_u32(bytes, 12);
  if (iterations == 0 || iterations > kMaxIterations) return false;
  const std::string_view salt = bytes.substr(16, kSaltSize);
  const std::string_view nonce = bytes.substr(32, kNonceSize);

  const std::optional<Keys> keys = derive_keys(crypto, password, salt, iterations);
  if (!keys) return false;
  const std::size_t tag_at = bytes.size() - kTagSize;
  if (!same_tag(crypto.hmac_sha256(keys->mac, bytes.substr(0, tag_at)), bytes.substr(tag_at))) return false;

  Bytes payload(bytes.substr(kHeaderSize, tag_at - kHeaderSize));
  apply_keystream(crypto, keys->encryption, nonce, payload);
  std::vector<std::vector<std::string>> records;
  if (!decode_records(payload, records)) return false;
  m_records = std::move(records);
  m_open = true;
  return true;
}

void RecordDatabase::close() {
  m_open = false;
  m_records.clear();
}

std::string RecordDatabase::field(int n) const {
  if (!m_open || m_records.empty() || n < 1) return {};
  const std::vector<std::string>& record = m_records.front();
  return static_cast<std::size_t>(n) <= record.size() ? record[static_cast<std::size_t>(n - 1)] : std::string();
}

std::optional<Bytes> RecordDatabase::build(Crypto& crypto, std::string_view password,
                                           const std::vector<std::vector<std::string>>& records,
                                           std::uint32_t iterations) {
  if (iterations == 0 || iterations > kMaxIterations) return std::nullopt;
  const std::optional<Bytes> salt = crypto.random_bytes(kSaltSize);
  const std::optional<Bytes> nonce = crypto.random_bytes(kNonceSize);
  if (!salt || salt->size() != kSaltSize || !nonce || nonce->size() != kNonceSize) return std::nullopt;
  const std::optional<Keys> keys = derive_keys(crypto, password, *salt, iterations);
  if (!keys) return std::nullopt;

  Bytes out(kMagic);
  put_u32(out, kVersion);
  put_u32(out, iterations);
  out += *salt;
  out += *nonce;
  Bytes payload = encode_records(records);
  apply_keystream(crypto, keys->encryption, *nonce, payload);
  out += payload;
  const Bytes tag = crypto.hmac_sha256(keys->mac, out);
  if (tag.size() != kTagSize) return std::nullopt;
  out += tag;
  return out;
}

}  // namespace rt
