#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

namespace w32 {
namespace {

TEST(WideText, ConvertsCodePage936BothWays) {
  const std::string gbk = "中文 abc";  // compiled to GBK bytes
  ASSERT_EQ(gbk.size(), 8u);
  EXPECT_EQ(wide_from_cp936(gbk), L"\u4E2D\u6587 abc");
  EXPECT_EQ(cp936_from_wide(L"\u4E2D\u6587 abc"), gbk);
  EXPECT_EQ(wide_from_cp936(""), L"");
}

TEST(WideText, StrictConversionRefusesWhatHasNoCounterpart) {
  EXPECT_FALSE(wide_from_cp936_strict("ab\x81"));           // a lead byte without its trail
  EXPECT_FALSE(cp936_from_wide_strict(L"\u00C5\u0E01"));    // Thai has no code page 936 form
  EXPECT_EQ(cp936_from_wide_strict(L"\u4E2D").value_or(""), "中");
}

TEST(WideText, PathSeparatorsAreTurnedAfterConversion) {
  // 0x5C, the byte of "\", is the trail byte of this character: it must stay part of it.
  const std::string path = std::string("dir/sub\\") + "\x90\x5C" + ".txt";
  const auto wide = wide_path(path);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->size(), 13u);
  EXPECT_EQ(wide->substr(0, 8), L"dir\\sub\\");
  EXPECT_EQ(wide->substr(9), L".txt");
  EXPECT_EQ(cp936_from_wide(wide->substr(8, 1)), "\x90\x5C");
}

TEST(WideText, FieldsEndAtTheirFirstNul) {
  EXPECT_EQ(until_nul(std::string_view("tip\0rest", 8)), "tip");
  EXPECT_EQ(until_nul("whole"), "whole");
}

}  // namespace
}  // namespace w32
