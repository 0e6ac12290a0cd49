#include "record_database_maker.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/native.h"
#include "runtime/native_test_folder.h"
#include "runtime/record_database.h"

namespace {

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(NormaliseLineEnds, WritesEveryLineEndAsCrLf) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"a", "a"},
      {"a\nb", "a\r\nb"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"a\r\r\nb", "a\r\n\r\nb"},
      {"中\n文", "中\r\n文"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(maker::normalise_line_ends(text), expected);
}

TEST(KeywordsAsCp936, ConvertsUtf8AndKeepsCodePage936) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"bad word\nlast", "bad word\nlast"},                     // ASCII is both: kept as it is
      {"赌博\r\n坏词", "赌博\r\n坏词"},                       // code page 936 bytes: kept
      {utf8(u8"赌博\n坏词\n"), "赌博\r\n坏词\r\n"},         // UTF-8: converted
      {utf8(u8"ａｂ€\r\nx"), "ａｂ€\r\nx"},                   // full-width letters, the euro
      {bom + utf8(u8"赌博"), "赌博"},                             // the byte-order mark goes
      {bom + "abc", "abc"},
  };
  for (const auto& c : cases) {
    std::size_t bad_line = 0;
    EXPECT_EQ(maker::keywords_as_cp936(c.text, bad_line), c.expected) << c.text;
  }
}

TEST(KeywordsAsCp936, RefusesAUtf8KeywordCodePage936CannotHoldWithItsLine) {
  const struct {
    std::string text;
    std::size_t line;
  } cases[] = {
      {utf8(u8"赌博\n\uD55C\uAE00\nx"), 2},  // Hangul
      {utf8(u8"a\r\nb\rc\n\U0001F600"), 4},      // an emoji, after CRLF, CR and LF line ends
      {utf8(u8"\uD55C"), 1},
  };
  for (const auto& c : cases) {
    std::size_t bad_line = 0;
    EXPECT_EQ(maker::keywords_as_cp936(c.text, bad_line), std::nullopt);
    EXPECT_EQ(bad_line, c.line);
  }
}

class MakerTest : public ::testing::Test {
 protected:
  int run(const std::vector<std::string>& args) { return maker::run_maker(args, *folder.files, *crypto, err, 10); }

  rt::NativeTestFolder folder;
  std::unique_ptr<rt::Crypto> crypto = rt::make_native_crypto();
  std::ostringstream err;
};

TEST_F(MakerTest, BuildsADatabaseTheGuardOpens) {
  // The file name and the password arrive as UTF-8; the guard holds both as code page 936.
  ASSERT_TRUE(folder.files->write_file(folder.at("关键词.txt"), "赌博\nbad word\r\nlast\n"));
  const std::string out = folder.path() + "/IE78.edb";
  ASSERT_EQ(run({utf8(u8"密码wqpv"), folder.path() + utf8(u8"/关键词.txt"), out}), 0) << err.str();
  rt::RecordDatabase db;
  ASSERT_TRUE(db.open(*folder.files, *crypto, out, "密码wqpv"));
  EXPECT_EQ(db.record_count(), 1);
  EXPECT_EQ(db.field(1), "赌博\r\nbad word\r\nlast\r\n");
  EXPECT_FALSE(db.open(*folder.files, *crypto, out, utf8(u8"密码wqpv")));
}

// A keyword file saved as UTF-8, the usual form on Linux, with the password the guard
// opens its database with.
TEST_F(MakerTest, AUtf8KeywordFileGivesTheGuardsCodePage936Keywords) {
  const std::string password = rt::Settings{}.keyword_database_password;
  ASSERT_TRUE(folder.files->write_file(folder.at("k.txt"), utf8(u8"赌博\nbad word\n")));
  ASSERT_EQ(run({password, folder.at("k.txt"), folder.at("IE78.edb")}), 0) << err.str();
  rt::RecordDatabase db;
  ASSERT_TRUE(db.open(*folder.files, *crypto, folder.at("IE78.edb"), password));
  EXPECT_EQ(db.field(1), "赌博\r\nbad word\r\n");

  ASSERT_TRUE(folder.files->write_file(folder.at("k.txt"), utf8(u8"赌博\n\uD55C\uAE00\n")));
  EXPECT_EQ(run({password, folder.at("k.txt"), folder.at("other.edb")}), 1);
  EXPECT_NE(err.str().find("line 2"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("code page 936"), std::string::npos) << err.str();
  EXPECT_FALSE(folder.files->exists(folder.at("other.edb")));
}

TEST_F(MakerTest, ReportsWhatItCannotDo) {
  ASSERT_TRUE(folder.files->write_file(folder.at("k.txt"), "a"));
  EXPECT_EQ(run({"pw", folder.at("k.txt")}), 2);
  EXPECT_EQ(run({"\xFF", folder.at("k.txt"), folder.at("o.edb")}), 2);  // not UTF-8
  EXPECT_EQ(run({"pw", folder.at("missing.txt"), folder.at("o.edb")}), 1);
  EXPECT_EQ(run({"pw", folder.at("k.txt"), folder.at("no folder/o.edb")}), 1);
  EXPECT_FALSE(folder.files->exists(folder.at("o.edb")));
  EXPECT_NE(err.str().find("cannot read"), std::string::npos);
}

}  // namespace
