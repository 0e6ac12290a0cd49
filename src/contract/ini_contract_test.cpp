// The INI rules are the system's profile-string rules: on Windows, every case is read
// both by the shared reader and by GetPrivateProfileStringW, and both must give the
// expected value. (The system's reader decodes a file with the machine's ANSI code page,
// so the Windows comparison keeps to ASCII; the shared reader's code page 936 cases
// are in its own tests.)
#include <gtest/gtest.h>

#include "contract/backends.h"
#include "runtime/ini.h"

namespace contract {
namespace {

class IniContract : public testing::TestWithParam<Backend<FilesFixture>> {
 protected:
  void SetUp() override {
    fixture = GetParam().make();
    ASSERT_FALSE(fixture->folder().empty());
  }
  std::string path() const { return fixture->folder() + "\\stkfl.tvr"; }

  std::unique_ptr<FilesFixture> fixture;
};

TEST_P(IniContract, ReadsAsTheSystemReads) {
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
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
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(fixture->files().write_file(path(), c.file));
    EXPECT_EQ(rt::ini_read(fixture->files(), path(), c.section, c.key), c.expected)
        << "[" << c.section << "] " << c.key << " in \"" << c.file << "\"";
    if (const auto system = fixture->system_ini_read(path(), c.section, c.key)) {
      EXPECT_EQ(*system, c.expected) << "the system: [" << c.section << "] " << c.key << " in \"" << c.file << "\"";
    }
  }
  fixture->files().delete_file(path());
  EXPECT_EQ(rt::ini_read(fixture->files(), path(), "hk", "qd"), "");
  if (const auto system = fixture->system_ini_read(path(), "hk", "qd")) {
    EXPECT_EQ(*system, "");
  }
}

TEST_P(IniContract, WhatTheSharedWriterWritesTheSystemReads) {
  ASSERT_TRUE(rt::ini_write(fixture->files(), path(), "hk", "qd", "2500"));
  ASSERT_TRUE(rt::ini_write(fixture->files(), path(), "settings", "program_folder", "C:\\a b"));
  ASSERT_TRUE(rt::ini_write(fixture->files(), path(), "HK", "QD", "  1000  "));
  EXPECT_EQ(rt::ini_read(fixture->files(), path(), "hk", "qd"), "1000");
  if (const auto system = fixture->system_ini_read(path(), "hk", "qd")) {
    EXPECT_EQ(*system, "1000");
  }
  if (const auto system = fixture->system_ini_read(path(), "settings", "program_folder")) {
    EXPECT_EQ(*system, "C:\\a b");
  }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, IniContract, testing::ValuesIn(files_backends()), BackendName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(IniContract);

}  // namespace contract
