#include "platform/posix/shell_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/posix/test_folder_posix.h"

namespace px {
namespace {

// A stand-in opener that records how many arguments it got and the first one.
std::string write_recording_opener(const TestFolder& t) {
  FilesPosix files;
  EXPECT_TRUE(files.write_file(t.at("opener"), "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out\"\n"));
  EXPECT_EQ(::chmod(t.native("opener").c_str(), 0755), 0);
  return t.native("opener");
}

TEST(ShellPosix, AddressIsOneArgumentWithoutAShell) {
  TestFolder t;
  ShellPosix shell(write_recording_opener(t));
  FilesPosix files;
  const std::string addresses[] = {
      "http://www.tavrin.example/tavrin/sx.asp?msg=a%20b&x=1",
      "http://host/a b;$(touch " + t.native("pwned") + ")`id`|'q'\"",
      "http://host/搜索?q=安全",
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    ASSERT_EQ(shell.open_and_wait_for_testing(address), 0);
    // The opener sees the address in UTF-8, as one argument, untouched by any shell.
    EXPECT_EQ(files.read_all(t.at("opener.out")), "1|" + utf8_from_cp936(address).value());
  }
  EXPECT_FALSE(files.exists(t.at("pwned")));
}

TEST(ShellPosix, RefusesWhatTheOpenerWouldMisread) {
  TestFolder t;
  ShellPosix shell(write_recording_opener(t));
  EXPECT_FALSE(shell.open_address(""));
  EXPECT_FALSE(shell.open_address("--help"));  // an option, not an address
  EXPECT_FALSE(shell.open_address(std::string_view("http://a\0b", 10)));
  EXPECT_FALSE(shell.open_address("http://\xCA"));  // cut inside a double-byte character
  EXPECT_FALSE(FilesPosix().exists(t.at("opener.out")));
}

TEST(ShellPosix, MissingOpenerCannotOpen) {
  ShellPosix shell("tavrin-no-such-opener");
  EXPECT_FALSE(shell.open_address("http://www.tavrin.example/"));
}

}  // namespace
}  // namespace px
