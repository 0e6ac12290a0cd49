#include <memory>
#include <string>
#include <vector>

#include "convert/converter_fixture.h"
#include "runtime/native.h"

namespace tav {
namespace {

using namespace std::string_literals;

class CodePagesTest : public ::testing::Test {
 protected:
  std::unique_ptr<rt::SystemText> m_system_text = rt::make_native_system_text();
  LibraryObjects m_objects{*m_system_text};
  const Converter& converter = m_objects.converter;
};

// Little-endian UTF-16 bytes of the units.
std::string utf16(std::u16string_view units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

TEST_F(CodePagesTest, Code936ToUtf16WithTerminator) {
  const struct {
    std::string text;
    std::u16string units;
  } kCases[] = {
      {"A", u"A"},
      {"中", u"\u4E2D"},
      {"\x80", u"\u20AC"},
      // User-defined codes map into the private use area, as Windows maps them.
      {"\xAA\xA1", u"\uE000"},
      {"\xFE\xFE", u"\uE4C5"},
      {"A中b", u"A\u4E2Db"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(converter.gbk_to_utf16(c.text), utf16(c.units) + "\0\0"s) << c.text;
    EXPECT_EQ(converter.ansi_to_utf16(c.text), utf16(c.units) + "\0\0"s) << c.text;
  }
  EXPECT_EQ(converter.gbk_to_utf16(""), "");
  EXPECT_EQ(converter.ansi_to_utf16(""), "\0\0"s);
}

TEST_F(CodePagesTest, Utf16ToCode936EndsAtTheFirstZeroUnit) {
  EXPECT_EQ(converter.utf16_to_gbk("A\0\0\0"s), "A");
  EXPECT_EQ(converter.utf16_to_gbk("A\0"s), "A");
  EXPECT_EQ(converter.utf16_to_gbk("A\0\0"s), "A");
  EXPECT_EQ(converter.utf16_to_gbk(""), "");
  EXPECT_EQ(converter.utf16_to_gbk(utf16(u"A\0B")), "A");
  EXPECT_EQ(converter.utf16_to_gbk(utf16(u"\u4E2D\u6587")), "中文");
  EXPECT_EQ(converter.utf16_to_gbk(utf16(u"\u20AC")), "\x80");
  EXPECT_EQ(converter.utf16_to_gbk(utf16(u"\uE000")), "\xAA\xA1");
}

// A character that code page 936 cannot hold becomes the default character; a base
// letter and its combining accent become the precomposed letter the code page has.
TEST_F(CodePagesTest, Utf16ToCode936ReplacesAndComposes) {
  EXPECT_EQ(converter.utf16_to_gbk(utf16(u"a\u0E01b")), "a?b");
  EXPECT_EQ(converter.utf16_to_gbk(utf16(u"e\u0301")), converter.utf16_to_gbk(utf16(u"\u00E9")));
  EXPECT_EQ(converter.utf16_to_gbk(utf16(u"\u00E9")), "\xA8\xA6");
}

// Every double-byte code of the code page comes back as it went: one UTF-16 unit each,
// and the same two bytes again.
TEST_F(CodePagesTest, EveryDoubleByteCodeRoundTrips) {
  std::vector<std::string> broken;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    std::string row;
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      row += static_cast<char>(lead);
      row += static_cast<char>(trail);
    }
    const rt::Bytes units = converter.gbk_to_utf16(row);
    EXPECT_EQ(units.size(), row.size() + 2) << "lead " << lead;
    if (converter.utf16_to_gbk(units) == row) continue;
    for (std::size_t k = 0; k < row.size(); k += 2) {
      const std::string code = row.substr(k, 2);
      if (converter.utf16_to_gbk(converter.gbk_to_utf16(code)) != code) {
        broken.push_back(converter.bytes_to_list_or_hex(code, false));
      }
    }
  }
  EXPECT_TRUE(broken.empty()) << broken.size() << " codes, first " << broken.front();
}

TEST_F(CodePagesTest, SingleBytesRoundTrip) {
  for (int b = 1; b <= 0x80; ++b) {
    const std::string text(1, static_cast<char>(b));
    EXPECT_EQ(converter.utf16_to_gbk(converter.gbk_to_utf16(text)), text) << b;
  }
}

TEST_F(CodePagesTest, MapsScriptBothWays) {
  if (rt::native_system_is_wine()) GTEST_SKIP() << "Wine does not map Chinese script";
  const struct {
    const char* simplified;
    const char* traditional;
  } kPairs[] = {
      {"国", "國"}, {"门", "門"}, {"马", "馬"},           {"鸟", "鳥"}, {"龙", "龍"},
      {"书", "書"}, {"车", "車"}, {"长", "長"},           {"电", "電"}, {"东", "東"},
      {"简", "簡"}, {"体", "體"}, {"A国b门c", "A國b門c"},
  };
  for (const auto& p : kPairs) {
    EXPECT_EQ(converter.simplified_to_traditional(p.simplified), p.traditional) << p.simplified;
    EXPECT_EQ(converter.traditional_to_simplified(p.traditional), p.simplified) << p.traditional;
  }
}

// The mapped text always keeps the byte length of the text; text without Chinese
// characters, characters that both scripts share and bytes that form no character
// come back as they were.
TEST_F(CodePagesTest, ScriptMappingKeepsLengthAndLeavesTheRest) {
  if (rt::native_system_is_wine()) GTEST_SKIP() << "Wine does not map Chinese script";
  for (const std::string text : {"", "plain text 123", "中文", "\x81", "a\x81", "\x81\x20z"}) {
    EXPECT_EQ(converter.simplified_to_traditional(text), text) << text;
    EXPECT_EQ(converter.traditional_to_simplified(text), text) << text;
  }
  std::string every_code;
  for (int lead = 0x81; lead <= 0xFE; lead += 3) {
    for (int trail = 0x40; trail <= 0xFE; trail += 5) {
      every_code += static_cast<char>(lead);
      every_code += static_cast<char>(trail);
    }
  }
  EXPECT_EQ(converter.simplified_to_traditional(every_code).size(), every_code.size());
  EXPECT_EQ(converter.traditional_to_simplified(every_code).size(), every_code.size());
}

// When the system functions fail, the conversions give their empty buffers: no bytes,
// the empty text, and spaces as long as the text for the script.
TEST(CodePagesFailure, GiveTheBuffersAsTheyWere) {
  FailingSystemText system_text;
  LibraryObjects objects(system_text);
  const Converter& converter = objects.converter;
  EXPECT_EQ(converter.gbk_to_utf16("A"), "");
  EXPECT_EQ(converter.ansi_to_utf16("A"), "");
  EXPECT_EQ(converter.ansi_to_utf16(""), "\0\0"s);
  EXPECT_EQ(converter.utf16_to_gbk("A\0"s), "");
  EXPECT_EQ(converter.simplified_to_traditional("abc"), "   ");
  EXPECT_EQ(converter.traditional_to_simplified("國"), "  ");
}

TEST(CodePagesBuffers, ZeroBytesAndSpaces) {
  EXPECT_EQ(make_zero_bytes(0), "");
  EXPECT_EQ(make_zero_bytes(-1), "");
  EXPECT_EQ(make_zero_bytes(3), "\0\0\0"s);
  EXPECT_EQ(make_spaces(0), "");
  EXPECT_EQ(make_spaces(-4), "");
  EXPECT_EQ(make_spaces(2), "  ");
}

}  // namespace
}  // namespace tav
