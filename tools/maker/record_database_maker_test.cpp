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
