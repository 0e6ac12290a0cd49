#include "runtime/ini.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/native.h"
#include "runtime/native_test_folder.h"
#include "runtime/system_text.h"

namespace {

// A code page 936 character whose trail byte is "]" (0xB0 0x5D), and one whose trail
// byte is the letter A (0xB0 0x41).
const std::string kLeadBracket = std::string("\xB0") + "]";
const std::string kLeadA = std::string("\xB0") + "A";
const std::string kBom = "\xEF\xBB\xBF";

// The UTF-8 bytes of a u8 literal, as a file saved as UTF-8 holds them.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class IniTest : public ::testing::Test {
 protected:
  std::string path() const { return folder.at("stkfl.tvr"); }
  void put(const std::optional<std::string>& bytes) {
    if (bytes) {
      ASSERT_TRUE(folder.files->write_file(path(), *bytes));
    }
  }
  std::string contents() const { return folder.files->read_all(path()); }
  std::string read(std::string_view section, std::string_view key) const {
    return rt::ini_read(*folder.files, *text, path(), section, key);
  }
  bool write(std::string_view section, std::string_view key, std::string_view value) {
    return rt::ini_write(*folder.files, *text, path(), section, key, value);
  }

  rt::NativeTestFolder folder;
  std::unique_ptr<rt::SystemText> text = rt::make_native_system_text();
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
    EXPECT_EQ(read(c.section, c.key), c.expected)
        << "[" << c.section << "] " << c.key << " in \"" << c.file.value_or("<no file>") << "\"";
  }
}

// The rules of the system's reader beyond the plain ones: quotes, the UTF-8 byte-order
// mark, line ends, and a file read character by character as the system decodes it.
TEST_F(IniTest, ReadsAsTheSystemsReaderDecodes) {
  struct Case {
    std::string file;
    std::string section;
    std::string key;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"[a]\r\nk=\"v\"\r\n", "a", "k", "v"},  // one pair of matching quotes goes
      {"[a]\r\nk='v'\r\n", "a", "k", "v"},
      {"[a]\r\nk= \" v \" \r\n", "a", "k", " v "},
      {"[a]\r\nk=\"a\"b\"\r\n", "a", "k", "a\"b"},
      {"[a]\r\nk=\"\"\r\n", "a", "k", ""},
      {"[a]\r\nk=\"\r\n", "a", "k", "\""},
      {"[a]\r\nk=\"v'\r\n", "a", "k", "\"v'"},
      {"[a]\r\nk=\"v\" x\r\n", "a", "k", "\"v\" x"},
      {"[\"a\"]\r\n\"k\"=1\r\n", "\"a\"", "\"k\"", "1"},  // names keep theirs
      {kBom + "[a]\r\nk=1\r\n", "a", "k", "1"},              // a UTF-8 file
      {kBom + utf8(u8"[设置]\r\n名字=中文值\r\n"), "设置", "名字", "中文值"},
      {kBom + utf8(u8"[a]\r\nk=\U0001F600\u200B\r\n"), "a", "k", "???"},
      {kBom + "[a]\r\nk=\xD6\xD0\r\n", "a", "k", "??"},      // not UTF-8
      {kBom + kBom + "[a]\r\nk=1\r\n", "a", "k", ""},
      {"\xEF\xBB[a]\r\nk=1\r\n", "a", "k", ""},
      {"[a]\rk=1\rj=2", "a", "j", "2"},                         // a lone CR ends a line
      {"[a]\r\nk=1\r2=3\r\n", "a", "k", "1"},
      {"[a]\n\rk=1\n", "a", "k", "1"},
      {"[a]\r\nk=\v1\f\r\n", "a", "k", "1"},
      {"[a]b]\r\nk=1\r\n", "a]b", "k", "1"},                  // the last "]" closes
      {"[a]b]\r\nk=1\r\n", "a", "k", ""},
      {"[a]\r\nk=v\xB0\nj=2\r\n", "a", "k", "v?j=2"},          // a lead byte takes the LF
      {"[a]\r\nk=v\xB0\nj=2\r\n", "a", "j", ""},
      {"[a]\r\nk\xB0=7\r\n", "a", "k", ""},                     // ... and the "="
      {"[a]\r\nk=\x85" "1\xB0\r\n", "a", "k", "??"},
  };
  for (const Case& c : cases) {
    put(c.file);
    EXPECT_EQ(read(c.section, c.key), c.expected) << "[" << c.section << "] " << c.key << " in "
                                                   << testing::PrintToString(c.file);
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
      {"[a]\rx=1\ry=2\r", "a", "x", "3", "[a]\r\nx=3\r\ny=2\r\n"},
      // A UTF-8 file stays UTF-8, with its byte-order mark.
      {kBom + utf8(u8"[设置]\r\n名字=旧\r\n"), "设置", "名字", "新", kBom + utf8(u8"[设置]\r\n名字=新\r\n")},
      {kBom, "设置", "名字", "新", kBom + utf8(u8"[设置]\r\n名字=新\r\n")},
      // Quotes that the reader would take off are kept inside another pair.
      {"", "a", "k", "\"x\"", "[a]\r\nk=\"\"x\"\"\r\n"},
      {"", "a", "k", "'x'", "[a]\r\nk=\"'x'\"\r\n"},
      {"", "a", "k", "\"x'", "[a]\r\nk=\"x'\r\n"},
  };
  for (const Case& c : cases) {
    folder.files->delete_file(path());
    put(c.file);
    EXPECT_TRUE(write(c.section, c.key, c.value)) << c.expected;
    EXPECT_EQ(contents(), c.expected);
  }
}

TEST_F(IniTest, WhatIsWrittenReadsBack) {
  // Added one by one to a file that grows, each read back among the others.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"qd", "2500"}, {"名字", "中文值"}, {"Key", "a=b"}, {"x" + kLeadA, "v;w"},
      {"q", "\"quoted\""},  {"e", "\"\""},      {"s", "'"}};
  for (const auto& [key, value] : pairs) {
    ASSERT_TRUE(write("hk", key, value));
  }
  for (const auto& [key, value] : pairs) EXPECT_EQ(read("HK", key), value) << key;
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
      {"", "qd", "1"},             // no reader finds an empty section's name
      {"hk", "qd\xB0", "1"},       // the lead byte would take the "="
      {"hk", "qd", "1\xB0"},       // ... or read as "?"
      {"hk", "qd", "\xB0=1"},
  };
  const std::string before = "[hk]\r\nqd=1000\r\n";
  put(before);
  for (const Case& c : cases) {
    EXPECT_FALSE(write(c.section, c.key, c.value)) << "[" << c.section << "] " << c.key << "=" << c.value;
    EXPECT_EQ(contents(), before);
  }
  folder.files->delete_file(path());
  EXPECT_FALSE(write("hk", "qd", "1\r\n"));
  EXPECT_FALSE(folder.files->exists(path()));
}

// Found by fuzzing: the closing "]" after a name that ends in a lead byte reads as that
// character's trail byte, so the header would read back as a key line.
TEST_F(IniTest, ASectionEndingInALeadByteIsRefused) {
  const std::string before = "[hk]\r\nqd=1000\r\n";
  put(before);
  EXPECT_FALSE(write("a\xB0", "k", "1"));
  EXPECT_EQ(contents(), before);
  put("[a\xB0]\r\nk=1\r\n");
  EXPECT_EQ(read("a\xB0", "k"), "");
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
  const auto text = rt::make_native_system_text();
  EXPECT_EQ(rt::ini_read(files, *text, "stkfl.tvr", "hk", "qd"), "");
  EXPECT_FALSE(rt::ini_write(files, *text, "stkfl.tvr", "hk", "qd", "1"));
  EXPECT_EQ(files.writes, 0);
}

TEST_F(IniTest, MakesNoFolderForTheFile) {
  EXPECT_FALSE(rt::ini_write(*folder.files, *text, folder.at("element\\stkfl.tvr"), "hk", "qd", "1"));
  EXPECT_FALSE(folder.files->exists(folder.at("element")));
}

}  // namespace
