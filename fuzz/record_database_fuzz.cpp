// The keyword database file. Invariants: opening any file does not crash and allocates no
// more than the file holds; a file that opens gives records that build into a file that
// opens to the same records.
//
// The crypto here is a transparent stand-in (every MAC and derived key is zero bytes, so
// the keystream leaves the payload as it is and the tag is 32 zero bytes): the parser
// behind the tag check is then reachable from the input itself. Input: a first byte 0
// takes the rest as the whole file; any other first byte wraps the rest as the plain
// payload of a file with a valid header and tag.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/record_database.h"

namespace {

class TransparentCrypto : public rt::Crypto {
 public:
  std::optional<rt::Bytes> pbkdf2_sha256(std::string_view, std::string_view, std::uint32_t,
                                         std::size_t length) override {
    return rt::Bytes(length, '\0');
  }
  std::optional<rt::Bytes> random_bytes(std::size_t count) override { return rt::Bytes(count, '\x5A'); }
  rt::Bytes sha256(std::string_view) override { return rt::Bytes(32, '\0'); }
  rt::Bytes hmac_sha256(std::string_view, std::string_view) override { return rt::Bytes(32, '\0'); }
};

std::string u32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string file = rest;
  if (data[0] != 0) file = "TAVRECDB" + u32(1) + u32(1) + std::string(32, '\x5A') + rest + std::string(32, '\0');

  TransparentCrypto crypto;
  fuzz::MemoryFiles files;
  files.put("c:/p/IE78.edb", file);
  rt::RecordDatabase db;
  if (!db.open(files, crypto, "c:/p/IE78.edb", "pw")) {
    fuzz::check(db.field(1).empty(), "a closed database answers a field");
    return 0;
  }
  std::vector<std::vector<std::string>> records;
  for (int r = 0; r < db.record_count(); ++r) records.emplace_back();
  // Only the first record's fields can be read; it is rebuilt up to its first empty field.
  for (int f = 1; f <= 64 && !records.empty(); ++f) {
    const std::string field = db.field(f);
    if (field.empty()) break;
    records.front().push_back(field);
  }
  const auto rebuilt = rt::RecordDatabase::build(crypto, "pw", records, 1);
  fuzz::check(rebuilt.has_value(), "the records of an opened file do not build");
  files.put("c:/p/again.edb", *rebuilt);
  rt::RecordDatabase again;
  fuzz::check(again.open(files, crypto, "c:/p/again.edb", "pw"), "a built file does not open");
  fuzz::check(again.record_count() == db.record_count(), "a rebuilt file holds another count");
  for (std::size_t f = 0; !records.empty() && f < records.front().size(); ++f)
    fuzz::check(again.field(static_cast<int>(f) + 1) == records.front()[f], "a rebuilt field differs");
  return 0;
}
