// The INI rules are the system's profile-string rules: on Windows, every case is read
// both by the shared reader and by GetPrivateProfileStringW, and both must give the
// expected value. The system's reader decodes a file with the machine's ANSI code page,
// which is code page 936 where the Windows tests run, as on the machines the guard is
// built for.
#include <gtest/gtest.h>

#include "contract/backends.h"
#include "runtime/ini.h"
#include "runtime/native.h"

namespace contract {
namespace {

class IniContract : public testing::TestWithParam<Backend<FilesFixture>> {
 protected:
  void SetUp() override {
    fixture = GetParam().make();
    ASSERT_FALSE(fixture->folder().empty());
  }
  std::string path() const { return fixture->folder() + "\\stkfl.tvr"; }
  std::string read(std::string_view section, std::string_view key) {
    return rt::ini_read(fixture->files(), *text, path(), section, key);
  }
  bool write(std::string_view section, std::string_view key, std::string_view value) {
    return rt::ini_write(fixture->files(), *text, path(), section, key, value);
  }

  std::unique_ptr<FilesFixture> fixture;
  std::unique_ptr<rt::SystemText> text = rt::make_native_system_text();
};

const std::string kBom = "\xEF\xBB\xBF";

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST_P(IniContract, ReadsAsTheSystemReads) {
  struct Case {
    std::string file;
    std::string section;
    std::string key;
    std::string expected;
  };
  const Case cases[] = {
      {"[hk]\r\nqd=1000\r\n", "hk", "qd", "1000"},
      {"[hk]\nqd=1000", "hk", "qd", "1000"},
      {"[HK]\r\nQd=1000\r\n", "hk", "qD", "1000"},
      {"  [hk]\r\n  qd  =  2500 \t\r\n", "hk", "qd", "2500"},
      {"[hk]\r\nqd=1\r\n", "other", "qd", ""},
      {"[hk]\r\nqd=1\r\n", "hk", "other", ""},
      {"[hk]\r\nqd=\r\n", "hk", "qd", ""},
      {"[hk]\r\nqd=a=b\r\n", "hk", "qd", "a=b"},
      {"[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
      {"[a]\r\n;k=1\r\nk=2\r\n", "a", "k", "2"},
      {"k=1\r\n[a]\r\n", "a", "k", ""},
      {"[a]\r\n[b]\r\nk=1\r\n", "a", "k", ""},
      {"[a]\r\nk=1\r\n\r\n[b]\r\nk=2\r\n", "b", "k", "2"},
      {"[settings]\r\nprogram_folder=C:\\Program Files\\Tavrin\r\n", "settings", "program_folder",
       "C:\\Program Files\\Tavrin"},
      {"[设置]\r\n名字=中文值\r\n", "设置", "名字", "中文值"},
      // Quotes around a value.
      {"[a]\r\nk=\"v\"\r\n", "a", "k", "v"},
      {"[a]\r\nk=\t' v '\r\n", "a", "k", " v "},
      {"[a]\r\nk=\"a\"b\"\r\n", "a", "k", "a\"b"},
      {"[a]\r\nk=\"\"\r\n", "a", "k", ""},
      {"[a]\r\nk=\"\r\n", "a", "k", "\""},
      {"[a]\r\nk=\"v'\r\n", "a", "k", "\"v'"},
      {"[a]\r\nk=\"v\" x\r\n", "a", "k", "\"v\" x"},
      {"[\"a\"]\r\n\"k\"=1\r\n", "\"a\"", "\"k\"", "1"},
      // A file that starts with the UTF-8 byte-order mark.
      {kBom + "[hk]\r\nqd=1000\r\n", "hk", "qd", "1000"},
      {kBom + utf8(u8"[设置]\r\n名字=中文值\r\n"), "设置", "名字", "中文值"},
      {kBom + utf8(u8"[a]\r\nk=\U0001F600\u200B\r\n"), "a", "k", "???"},
      {kBom + "[a]\r\nk=\xD6\xD0\r\n", "a", "k", "??"},
      {kBom + kBom + "[a]\r\nk=1\r\n", "a", "k", ""},
      // Line ends: a lone CR too.
      {"[a]\rk=1\rj=2", "a", "j", "2"},
      {"[a]\r\nk=1\r2=3\r\n", "a", "k", "1"},
      {"[a]\n\rk=1\n", "a", "k", "1"},
      {"[a]\r\nk=\v1\f\r\n", "a", "k", "1"},
      // Headers and characters as the system decodes them.
      {"[a]b]\r\nk=1\r\n", "a]b", "k", "1"},
      {"[a]b]\r\nk=1\r\n", "a", "k", ""},
      {"[a\r\nk=1\r\n", "a", "k", ""},
      {"[x\xB0]]\r\nk=7\r\n", "x\xB0]", "k", "7"},
      {"[a\xB0]\r\nk=7\r\n", "a\xB0", "k", ""},
      {"[a]\r\nk=v\xB0\nj=2\r\n", "a", "k", "v?j=2"},
      {"[a]\r\nk=v\xB0\nj=2\r\n", "a", "j", ""},
      {"[a]\r\nk\xB0=7\r\n", "a", "k", ""},
      {"[a]\r\nk=\x85" "1\xB0\r\n", "a", "k", "??"},
      {"[a]\r\nk=\x80\xFF\r\n", "a", "k", "\x80\xFF"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(fixture->files().write_file(path(), c.file));
    const std::string where = "[" + c.section + "] " + c.key + " in " + testing::PrintToString(c.file);
    EXPECT_EQ(read(c.section, c.key), c.expected) << where;
    if (const auto system = fixture->system_ini_read(path(), c.section, c.key)) {
      EXPECT_EQ(*system, c.expected) << "the system: " << where;
    }
  }
  fixture->files().delete_file(path());
  EXPECT_EQ(read("hk", "qd"), "");
  if (const auto system = fixture->system_ini_read(path(), "hk", "qd")) {
    EXPECT_EQ(*system, "");
  }
}

struct Entry {
  std::string section;
  std::string key;
  std::string value;
};

// Into a new file and into one that starts with the UTF-8 byte-order mark, which stays.
TEST_P(IniContract, WhatTheSharedWriterWritesTheSystemReads) {
  const Entry entries[] = {
      {"settings", "program_folder", "C:\\a b"},
      {"pzxx", "名字", "张三"},
      {"q", "double", "\"x\""},
      {"q", "single", "'y'"},
      {"q", "empty", "\"\""},
      {"x" + std::string("\xB0") + "]", "k", "v"},
  };
  for (const std::string& start : {std::string(), kBom}) {
    ASSERT_TRUE(fixture->files().write_file(path(), start));
    ASSERT_TRUE(write("hk", "qd", "2500"));
    for (const Entry& e : entries) ASSERT_TRUE(write(e.section, e.key, e.value)) << e.key;
    ASSERT_TRUE(write("HK", "QD", "  1000  "));
    EXPECT_EQ(read("hk", "qd"), "1000");
    if (const auto system = fixture->system_ini_read(path(), "hk", "qd")) {
      EXPECT_EQ(*system, "1000");
    }
    for (const Entry& e : entries) {
      EXPECT_EQ(read(e.section, e.key), e.value) << e.key;
      if (const auto system = fixture->system_ini_read(path(), e.section, e.key)) {
        EXPECT_EQ(*system, e.value) << "the system: " << e.key << " in " << testing::PrintToString(start);
      }
    }
    EXPECT_TRUE(fixture->files().read_all(path()).starts_with(start));
  }
}

// What could not be read back as it was given is refused, and the file stays as it was.
TEST_P(IniContract, TheSharedWriterRefusesWhatWouldNotReadBack) {
  const std::string before = "[hk]\r\nqd=1000\r\n";
  ASSERT_TRUE(fixture->files().write_file(path(), before));
  const Entry refused[] = {
      {"a\xB0", "k", "1"}, {"a", "k\xB0", "1"}, {"a", "k", "1\xB0"}, {"a]b", "k", "1"},
      {"a", "k=j", "1"},   {"a", "k", "1\r\nj=2"},
  };
  for (const Entry& e : refused) {
    EXPECT_FALSE(write(e.section, e.key, e.value)) << testing::PrintToString(e.section + "|" + e.key + "|" + e.value);
    EXPECT_EQ(fixture->files().read_all(path()), before);
  }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, IniContract, testing::ValuesIn(files_backends()), BackendName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(IniContract);

}  // namespace contract
