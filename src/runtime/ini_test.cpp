#include "runtime/ini.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/native_test_folder.h"

namespace {

// A code page 936 character whose trail byte is "]" (0xB0 0x5D), and one whose trail
// byte is the letter A (0xB0 0x41).
const std::string kLeadBracket = std::string("\xB0") + "]";
const std::string kLeadA = std::string("\xB0") + "A";

class IniTest : public ::testing::Test {
 protected:
  std::string path() const { return folder.at("stkfl.tvr"); }
  void put(const std::optional<std::string>& bytes) {
    if (bytes) {
      ASSERT_TRUE(folder.files->write_file(path(), *bytes));
    }
  }
  std::string contents() const { return folder.files->read_all(path()); }

  rt::NativeTestFolder folder;
};

TEST_F(IniTest, ReadsWithTheProfileStringRules) {
  struct Case {
    std::optional<std::string> file;  // nothing: no file
    std::string section;
    std::string key;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "hk", "qd", ""},
      {"[hk]\r\nqd=1000\r\n", "hk", "qd", "1000"},
      {"[hk]\nqd=1000", "hk", "qd", "1000"},                      // LF and no final line end
      {"[HK]\r\nQd=1000\r\n", "hk", "qD", "1000"},                // names ignore case
      {"  [ hk ]  \n  qd  =  2500 \t\n", "hk", "qd", "2500"},     // blanks trimmed
      {"[hk]\nqd=1\n", " hk ", "\tqd ", "1"},
      {"[hk]\nqd=1\n", "other", "qd", ""},
      {"[hk]\nqd=1\n", "hk", "other", ""},
      {"[hk]\nqd=\n", "hk", "qd", ""},
      {"[hk]\nqd=a=b\n", "hk", "qd", "a=b"},
      {"[a]\nk=1\nk=2\n", "a", "k", "1"},                        // the first key wins
      {"[a]\nk=1\n[A]\nk=2\nj=3\n", "a", "j", ""},               // ... and the first section
      {"[a]\n;k=1\nk=2\n", "a", "k", "2"},                       // comment lines are skipped
      {";[a]\nk=1\n", "a", "k", ""},
      {"k=1\n[a]\n", "a", "k", ""},                              // keys before any section
      {"[a]\nk\nk2=5\n", "a", "k", ""},                          // a key without a value
      {"[a\nk=1\n", "a", "k", ""},                               // no "]": no section
      {"[a]\r\n[b]\r\nk=1\r\n", "a", "k", ""},
      {"[设置]\r\n名字=中文值\r\n", "设置", "名字", "中文值"},
      {"[x" + kLeadBracket + "]\r\nk=7\r\n", "x" + kLeadBracket, "k", "7"},
      {"[" + kLeadA + "]\r\nk=7\r\n", "\xB0" "a", "k", ""},    // a trail byte keeps its case
  };
  for (const Case& c : cases) {
    folder.files->delete_file(path());
    put(c.file);
    EXPECT_EQ(rt::ini_read(*folder.files, path(), c.section, c.key), c.expected)
        << "[" << c.section << "] " << c.key << " in \"" << c.file.value_or("<no file>") << "\"";
  }
}

TEST_F(IniTest, WritesTheKeyAndKeepsEveryOtherLine) {
  struct Case {
    std::optional<std::string> file;
    std::string section;
    std::string key;
    std::string value;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "hk", "qd", "1000", "[hk]\r\nqd=1000\r\n"},
      {"; strength\r\n[hk]\r\nqd=1000\r\nx=1\r\n", "hk", "qd", "2500",
       "; strength\r\n[hk]\r\nqd=2500\r\nx=1\r\n"},
      {"[HK]\nQD = 1\n", "hk", "qd", "2", "[HK]\r\nQD=2\r\n"},   // spelling kept, CRLF written
      {"[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "z", "3", "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n"},
      {"[a]\r\n", "a", "x", "1", "[a]\r\nx=1\r\n"},
      {"[a]\r\n\r\n[b]", "a", "x", "1", "[a]\r\nx=1\r\n\r\n[b]\r\n"},
      {"[a]\r\nx=1", "b", "y", "2", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
      {"[a]\nk=1\nk=2\n[a]\nk=4\n", "a", "k", "3", "[a]\r\nk=3\r\nk=2\r\n[a]\r\nk=4\r\n"},
      {"", "hk", "qd", "  45  ", "[hk]\r\nqd=45\r\n"},
      {"", " hk ", " qd ", "", "[hk]\r\nqd=\r\n"},
      {"[设置]\r\n名字=旧\r\n", "设置", "名字", "新", "[设置]\r\n名字=新\r\n"},
      {"", "x" + kLeadBracket, "k", "1", "[x" + kLeadBracket + "]\r\nk=1\r\n"},
  };
  for (const Case& c : cases) {
    folder.files->delete_file(path());
    put(c.file);
    EXPECT_TRUE(rt::ini_write(*folder.files, path(), c.section, c.key, c.value)) << c.expected;
    EXPECT_EQ(contents(), c.expected);
  }
}

TEST_F(IniTest, WhatIsWrittenReadsBack) {
  // Added one by one to a file that grows, each read back among the others.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"qd", "2500"}, {"名字", "中文值"}, {"Key", "a=b"}, {"x" + kLeadA, "v;w"}};
  for (const auto& [key, value] : pairs) {
    ASSERT_TRUE(rt::ini_write(*folder.files, path(), "hk", key, value));
  }
  for (const auto& [key, value] : pairs) EXPECT_EQ(rt::ini_read(*folder.files, path(), "HK", key), value) << key;
}

TEST_F(IniTest, RefusesWhatCouldNotBeReadBackAndWritesNothing) {
  struct Case {
    std::string section;
    std::string key;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"hk", "qd", "1\r\nevil=1"}, {"hk", "qd", "1\n"}, {"hk", "qd", "1\r"},
      {"hk", "q\nd", "1"},         {"hk", "q=d", "1"},  {"hk", "", "1"},
      {"hk", "  ", "1"},           {"hk", ";qd", "1"},  {"hk", "[qd", "1"},
      {"h]k", "qd", "1"},          {"h\nk", "qd", "1"}, {"hk\r", "qd", "1"},
  };
  const std::string before = "[hk]\r\nqd=1000\r\n";
  put(before);
  for (const Case& c : cases) {
    EXPECT_FALSE(rt::ini_write(*folder.files, path(), c.section, c.key, c.value))
        << "[" << c.section << "] " << c.key << "=" << c.value;
    EXPECT_EQ(contents(), before);
  }
  folder.files->delete_file(path());
  EXPECT_FALSE(rt::ini_write(*folder.files, path(), "hk", "qd", "1\r\n"));
  EXPECT_FALSE(folder.files->exists(path()));
}

// A file system on which every file exists but cannot be read, as with a file that
// another program holds locked; it counts the writes that reach it.
class UnreadableFiles : public rt::FileSystem {
 public:
  ReadResult read_file(std::string_view) const override { return {ReadStatus::Error, "[hk]\r\n"}; }
  bool write_file(std::string_view, std::string_view) override { return ++writes, true; }
  bool append_file(std::string_view, std::string_view) override { return ++writes, true; }
  std::unique_ptr<rt::AppendFile> open_for_append(std::string_view) override { return nullptr; }
  std::int64_t file_length(std::string_view) const override { return 0; }
  bool exists(std::string_view) const override { return true; }
  bool is_folder(std::string_view) const override { return false; }
  bool delete_file(std::string_view) override { return false; }
  bool delete_folder(std::string_view) override { return false; }
  bool create_folder(std::string_view) override { return false; }
  std::vector<FindEntry> find_files(std::string_view, std::string_view) const override { return {}; }
  bool set_hidden(std::string_view, bool) override { return false; }

  int writes = 0;
};

TEST(Ini, AFileThatCannotBeReadIsNeitherReadNorReplaced) {
  UnreadableFiles files;
  EXPECT_EQ(rt::ini_read(files, "stkfl.tvr", "hk", "qd"), "");
  EXPECT_FALSE(rt::ini_write(files, "stkfl.tvr", "hk", "qd", "1"));
  EXPECT_EQ(files.writes, 0);
}

TEST_F(IniTest, MakesNoFolderForTheFile) {
  EXPECT_FALSE(rt::ini_write(*folder.files, folder.at("element\\stkfl.tvr"), "hk", "qd", "1"));
  EXPECT_FALSE(folder.files->exists(folder.at("element")));
}

}  // namespace
