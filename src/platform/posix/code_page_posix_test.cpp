#include "platform/posix/code_page_posix.h"

#include <gtest/gtest.h>

#include "platform/posix/test_folder_posix.h"

namespace px {
namespace {

// A name shown whatever it holds gets one "?" for every UTF-16 unit that code page 936
// has no form for, as Windows writes it: nothing is dropped.
TEST(CodePagePosix, LenientConversionMarksEveryUnitItCannotHold) {
  EXPECT_EQ(cp936_from_utf8_lenient(utf8(u8"数据\u200B\uFEFF\U0001F600.txt")), "数据????.txt");
  EXPECT_EQ(cp936_from_utf8_lenient("a\xFF" "b"), "a?b");  // not UTF-8
  // The strict one converts nothing of such a name.
  EXPECT_FALSE(cp936_from_utf8(utf8(u8"a\u200Bb")).has_value());
  EXPECT_EQ(cp936_from_utf8(utf8(u8"数据.txt")), "数据.txt");
}

}  // namespace
}  // namespace px
