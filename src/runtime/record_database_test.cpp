#include "runtime/record_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/native.h"
#include "runtime/native_test_folder.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// Few iterations keep the tests fast; the format and the code do not change with them.
constexpr std::uint32_t kIterations = 10;
const std::string kPassword = "wqpv80247";

// The machine's crypto, noting the iteration counts that it was asked to derive with.
class WatchedCrypto : public rt::Crypto {
 public:
  std::optional<rt::Bytes> pbkdf2_sha256(std::string_view password, std::string_view salt,
                                         std::uint32_t iterations, std::size_t length) override {
    asked_iterations.push_back(iterations);
    if (!derive) return std::nullopt;
    return m_real->pbkdf2_sha256(password, salt, iterations, length);
  }
  std::optional<rt::Bytes> random_bytes(std::size_t count) override { return m_real->random_bytes(count); }
  rt::Bytes sha256(std::string_view data) override { return m_real->sha256(data); }
  rt::Bytes hmac_sha256(std::string_view key, std::string_view data) override {
    return m_real->hmac_sha256(key, data);
  }

  std::vector<std::uint32_t> asked_iterations;
  bool derive = true;  // false: every derivation fails at once, after being noted

 private:
  std::unique_ptr<rt::Crypto> m_real = rt::make_native_crypto();
};

std::string u32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

// A file written from the layout documented beside the reader, by the test's own hand, so
// that the documentation and the code cannot drift apart unnoticed.
std::string file_by_layout(rt::Crypto& crypto, const std::string& password, const std::string& plain) {
  const std::string salt(16, '\x11');
  const std::string nonce(16, '\x22');
  const rt::Bytes keys = crypto.pbkdf2_sha256(password, salt, kIterations, 64).value();
  std::string payload = plain;
  for (std::size_t block = 0; block * 32 < payload.size(); ++block) {
    const rt::Bytes stream = crypto.hmac_sha256(keys.substr(0, 32), nonce + u32(block) + u32(0));
    for (std::size_t i = 0; i < 32 && block * 32 + i < payload.size(); ++i) payload[block * 32 + i] ^= stream[i];
  }
  std::string file = "TAVRECDB" + u32(1) + u32(kIterations) + salt + nonce + payload;
  return file + crypto.hmac_sha256(keys.substr(32), file);
}

class RecordDatabaseTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = folder.at(name);
    EXPECT_TRUE(folder.files->write_file(path, bytes));
    return path;
  }
  std::string build(const Records& records, const std::string& password = kPassword) {
    return rt::RecordDatabase::build(crypto, password, records, kIterations).value();
  }

  rt::NativeTestFolder folder;
  WatchedCrypto crypto;
  rt::RecordDatabase db;
};

TEST_F(RecordDatabaseTest, OpensWithThePasswordAndReadsTheFirstRecord) {
  const std::string path = write("IE78.edb", build({{"a\r\nb", "", "中文"}, {"second"}}));
  ASSERT_TRUE(db.open(*folder.files, crypto, path, kPassword));
  EXPECT_TRUE(db.is_open());
  EXPECT_EQ(db.record_count(), 2);
  EXPECT_EQ(db.field(1), "a\r\nb");
  EXPECT_EQ(db.field(2), "");
  EXPECT_EQ(db.field(3), "中文");
  EXPECT_EQ(db.field(4), "");
  EXPECT_EQ(db.field(0), "");
  db.close();
  EXPECT_EQ(db.field(1), "");
}

TEST_F(RecordDatabaseTest, KeepsEveryByteOfAFieldAndTakesThePasswordAsItsBytes) {
  const std::string bytes = std::string("zero\0byte\xFF", 10) + std::string(100000, 'k');
  const std::string path = write("big.edb", build({{bytes}}, "密码"));
  ASSERT_TRUE(db.open(*folder.files, crypto, path, "密码"));
  EXPECT_EQ(db.field(1), bytes);
  EXPECT_FALSE(db.open(*folder.files, crypto, path, "密"));
  EXPECT_FALSE(db.open(*folder.files, crypto, path, ""));
}

TEST_F(RecordDatabaseTest, AFailedOpenNeverLeavesThePreviousFilesFields) {
  const std::string good = write("good.edb", build({{"secret keywords"}}));
  const std::string other = write("other.edb", build({{"other"}}, "another password"));
  const std::vector<std::pair<std::string, std::string>> failures = {
      {other, kPassword},                  // wrong password
      {good, "WQPV80247"},                 // passwords are case-sensitive
      {folder.at("missing.edb"), kPassword},
      {write("empty.edb", ""), kPassword},
      {write("junk.edb", std::string(200, 'x')), kPassword},
  };
  for (const auto& [path, password] : failures) {
    ASSERT_TRUE(db.open(*folder.files, crypto, good, kPassword));
    ASSERT_EQ(db.field(1), "secret keywords");
    EXPECT_FALSE(db.open(*folder.files, crypto, path, password)) << path;
    EXPECT_FALSE(db.is_open());
    EXPECT_EQ(db.field(1), "") << path;
    EXPECT_EQ(db.record_count(), 0);
  }
}

TEST_F(RecordDatabaseTest, AnyDamagedOrMissingByteClosesTheDatabase) {
  const std::string file = build({{"a\r\nb"}, {"c"}});
  for (std::size_t i = 0; i < file.size(); ++i) {
    std::string damaged = file;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
    EXPECT_FALSE(db.open(*folder.files, crypto, write("damaged.edb", damaged), kPassword)) << "byte " << i;
    EXPECT_EQ(db.field(1), "");
  }
  for (std::size_t length : {file.size() - 1, file.size() - 32, std::size_t{48}, std::size_t{8}}) {
    EXPECT_FALSE(db.open(*folder.files, crypto, write("short.edb", file.substr(0, length)), kPassword)) << length;
  }
  EXPECT_FALSE(db.open(*folder.files, crypto, write("long.edb", file + "x"), kPassword));
}

// A damaged header must not freeze the guard for seconds at every load of the keyword
// list: counts above ten times the maker's 100,000 are refused before any derivation.
TEST_F(RecordDatabaseTest, AnIterationCountBeyondTheCapIsNeverDerived) {
  const std::string file = build({{"a"}});
  crypto.derive = false;
  for (const std::uint32_t count : {1'000'001u, 10'000'000u, 0xFFFFFFFFu, 0u}) {
    std::string damaged = file;
    damaged.replace(12, 4, u32(count));
    crypto.asked_iterations.clear();
    EXPECT_FALSE(db.open(*folder.files, crypto, write("slow.edb", damaged), kPassword)) << count;
    EXPECT_TRUE(crypto.asked_iterations.empty()) << count;
  }
  // The cap itself is a count the reader derives with.
  std::string at_cap = file;
  at_cap.replace(12, 4, u32(1'000'000));
  crypto.asked_iterations.clear();
  EXPECT_FALSE(db.open(*folder.files, crypto, write("cap.edb", at_cap), kPassword));
  EXPECT_EQ(crypto.asked_iterations, std::vector<std::uint32_t>{1'000'000});
  for (const std::uint32_t count : {0u, 1'000'001u}) {
    EXPECT_FALSE(rt::RecordDatabase::build(crypto, kPassword, {{"a"}}, count)) << count;
  }
  crypto.asked_iterations.clear();
  EXPECT_FALSE(rt::RecordDatabase::build(crypto, kPassword, {{"a"}}, 1'000'000));  // derivation off
  EXPECT_EQ(crypto.asked_iterations, std::vector<std::uint32_t>{1'000'000});
}

TEST_F(RecordDatabaseTest, FollowsTheDocumentedLayout) {
  const std::string plain = u32(2) + u32(2) + u32(3) + "abc" + u32(0) + u32(1) + u32(1) + "z";
  const std::string path = write("layout.edb", file_by_layout(crypto, kPassword, plain));
  ASSERT_TRUE(db.open(*folder.files, crypto, path, kPassword));
  EXPECT_EQ(db.record_count(), 2);
  EXPECT_EQ(db.field(1), "abc");
  EXPECT_EQ(db.field(2), "");
  // Two files of the same records differ: each has its own salt and nonce.
  EXPECT_NE(build({{"abc", ""}, {"z"}}), build({{"abc", ""}, {"z"}}));
}

TEST_F(RecordDatabaseTest, RefusesAnAuthenticPayloadWhoseCountsDoNotFit) {
  const std::vector<std::string> payloads = {
      "",                                       // no record count
      u32(0xFFFFFFFF),                          // more records than bytes
      u32(1) + u32(0x40000000),                 // more fields than bytes
      u32(1) + u32(1) + u32(0xFFFFFFF0) + "x",  // a field longer than the file
      u32(1) + u32(1) + u32(1) + "x" + "!",     // bytes after the last record
  };
  for (const std::string& plain : payloads) {
    EXPECT_FALSE(db.open(*folder.files, crypto, write("bad.edb", file_by_layout(crypto, kPassword, plain)), kPassword));
    EXPECT_EQ(db.field(1), "");
  }
  ASSERT_TRUE(db.open(*folder.files, crypto, write("none.edb", file_by_layout(crypto, kPassword, u32(0))), kPassword));
  EXPECT_EQ(db.field(1), "");
}

}  // namespace
