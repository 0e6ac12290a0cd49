/*
 * Checks the byte and text encodings in both directions, with fixed tables for the edge cases and
 * seeded random bytes for round trips. Base64 is also compared with OpenSSL where its header is
 * found, because a round trip alone can't show a fault shared by encoder and decoder. Texts that
 * hold a zero byte are built as std::string, since a plain literal would end at the zero. The
 * event test builds its own library objects, as the fixture passes no callback.
 */
#include <random>
#include <string>

#include "convert/converter_fixture.h"

// OpenSSL's block encoder serves as the oracle where the build has it (the Linux build).
#if __has_include(<openssl/evp.h>)
#include <openssl/evp.h>
// Guards both the helper and the comparison that calls it, so that a build without the OpenSSL
// header still runs the round trips.
#define TAV_BASE64_ORACLE 1
#endif

namespace tav {
namespace {

using EncodingsTest = ConverterTest;
using namespace std::string_literals;

#ifdef TAV_BASE64_ORACLE
// Base64 as OpenSSL's block encoder writes it.
std::string openssl_base64(const std::string& bytes) {
  // Each started group of three bytes takes four characters, and EVP_EncodeBlock adds a closing
  // zero byte: 5 bytes need 4 * 2 + 1 = 9.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  // The returned length leaves out the closing zero, so this cuts it off; otherwise no comparison
  // would match.
  out.resize(static_cast<std::size_t>(n));
  return out;
}
#endif

// The generator is taken by reference so that successive calls go on through its sequence. The
// distribution draws int because the standard doesn't define it for character types. Its mapping
// may differ between standard libraries, so no test should expect particular bytes from a seed.
std::string random_bytes(std::mt19937& rng, std::size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(rng));
  return bytes;
}

TEST_F(EncodingsTest, DecimalTextOfBytes) {
  // Without braces the numbers 7 and 200 run together, so this form can't be split back into
  // bytes.
  EXPECT_EQ(converter.bytes_to_decimal_text("\x07\xC8", false), "7200");
  EXPECT_EQ(converter.bytes_to_decimal_text("\x07\xC8", true), "{7}{200}");
  EXPECT_EQ(converter.bytes_to_decimal_text("", true), "");
  EXPECT_EQ(converter.bytes_to_decimal_text("\0\xFF"s, true), "{0}{255}");
}

TEST_F(EncodingsTest, ListAndHexDumps) {
  EXPECT_EQ(converter.bytes_to_list_or_hex("\x01\x14\xFF", true), "{1,20,255}");
  EXPECT_EQ(converter.bytes_to_list_or_hex("\x01\x14\xFF", false), "0114FF");
  EXPECT_EQ(converter.bytes_to_list_or_hex("", true), "{}");
  EXPECT_EQ(converter.bytes_to_list_or_hex("", false), "");
  EXPECT_EQ(converter.bytes_to_list_or_hex("\0"s, true), "{0}");
}

// An odd count of hexadecimal digits gets a leading zero, so "ABC" is read as 0A BC. The list form
// drops its first and last characters whatever they are, which is why square brackets work too.
// "{}" leaves an empty text to split, and must yield no piece, since each piece appends a byte.
TEST_F(EncodingsTest, ReadsListAndHexDumps) {
  const struct {
    std::string text;
    bool as_list;
    std::string bytes;
  } kCases[] = {
      {"ABC", false, "\x0A\xBC"},
      {"ff00", false, "\xFF\0"s},
      {"", false, ""},
      {"{}", true, ""},
      {"{1,20,255}", true, "\x01\x14\xFF"},
      {"[1,20,255]", true, "\x01\x14\xFF"},
      {"{7}", true, "\x07"},
      // Numbers outside a byte keep their low eight bits, truncated toward zero.
      {"{256,-1,3.9}", true, "\0\xFF\x03"s},
      // Texts too short to hold the two enclosing characters give no bytes.
      {"", true, ""},
      {"{", true, ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(converter.list_or_hex_to_bytes(c.text, c.as_list), c.bytes) << c.text;
  }
}

TEST_F(EncodingsTest, DumpsRoundTrip) {
  std::mt19937 rng(6);
  // Size 0 is included: the empty dumps "{}" and "" must both read back as no bytes.
  for (std::size_t size = 0; size < 40; ++size) {
    const std::string bytes = random_bytes(rng, size);
    for (bool as_list : {true, false}) {
      EXPECT_EQ(
          converter.list_or_hex_to_bytes(converter.bytes_to_list_or_hex(bytes, as_list), as_list),
          bytes);
    }
  }
}

TEST_F(EncodingsTest, ReversesBytes) {
  EXPECT_EQ(converter.reverse_text("abc"), "cba");
  EXPECT_EQ(converter.reverse_text(""), "");
  // The reversal goes byte by byte, so the two bytes of one character, D6 D0, change places.
  EXPECT_EQ(converter.reverse_text("中"), "\xD0\xD6");
}

// The vectors cover all three remainders of the length. For "f" (0x66) the top six bits are 25,
// "Z", and the last two bits shifted up by four are 32, "g"; two "=" fill the group.
TEST_F(EncodingsTest, Base64OfTheRfc4648Vectors) {
  const struct {
    const char* bytes;
    const char* text;
  } kVectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"A", "QQ=="},
      {"AB", "QUI="},
      {"ABC", "QUJD"},
  };
  for (const auto& v : kVectors) {
    EXPECT_EQ(converter.base64_encode(v.bytes), v.text) << v.bytes;
    EXPECT_EQ(converter.base64_decode(v.text), v.bytes) << v.text;
  }
}

TEST_F(EncodingsTest, Base64AgreesWithOpensslAndRoundTrips) {
  std::mt19937 rng(4648);
  for (std::size_t size = 0; size < 300; ++size) {
    const std::string bytes = random_bytes(rng, size);
    const std::string text = converter.base64_encode(bytes);
#ifdef TAV_BASE64_ORACLE
    // The encoder and decoder share one alphabet table, so a wrong entry could still pass the
    // round trip below; this comparison would catch it.
    EXPECT_EQ(text, openssl_base64(bytes)) << "length " << size;
#endif
    EXPECT_EQ(converter.base64_decode(text), bytes) << "length " << size;
  }
}

// Base64 wrapped into lines, as mail and key files carry it, decodes whatever the line
// length and the line break.
TEST_F(EncodingsTest, Base64DecodesWrappedLines) {
  std::mt19937 rng(76);
  const std::string bytes = random_bytes(rng, 200);
  const std::string text = converter.base64_encode(bytes);
  for (const char* line_break : {"\n", "\r\n", "\r"}) {
    // 7 is no multiple of 4, so line breaks fall inside groups; blanks must be removed before the
    // text is cut, or the groups would shift.
    for (std::size_t width : {64, 76, 7}) {
      std::string wrapped;
      for (std::size_t k = 0; k < text.size(); k += width) {
        wrapped += text.substr(k, width) + line_break;
      }
      EXPECT_EQ(converter.base64_decode(wrapped), bytes) << width;
    }
  }
}

// A group of n valid characters completes n - 1 bytes, and a lone "Q" none. In "QU*D" the values
// 16 and 20 give 16 * 4 + 20 / 16 = 65, "A", and the "D" after the stop is ignored. In "QQ==QUJD"
// the "=" ends only its own group, so "A" is followed by "ABC".
TEST_F(EncodingsTest, Base64DecoderEdges) {
  const struct {
    std::string text;
    std::string bytes;
  } kCases[] = {
      {"QQ==", "A"},
      {"QQ", "A"},
      {"QU JD", "ABC"},
      {"QUJD\r\n", "ABC"},
      {"QUJD\n", "ABC"},
      {"QU\tJD", "ABC"},
      {"", ""},
      {"   \r\n", ""},
      {"Q", ""},
      {"QUI", "AB"},
      {"QUI=", "AB"},
      // A character outside the alphabet ends its group, which keeps only the bytes its
      // values complete; the next group starts four characters on.
      {"QU*D", "A"},
      {"QQ==QUJD", "AABC"},
      {"AAAA", "\0\0\0"s},
      {"////", "\xFF\xFF\xFF"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(converter.base64_decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64Events, LetsPendingEventsRunOncePerGroup) {
  FailingSystemText system_text;
  int runs = 0;
  LibraryObjects objects(system_text, [&runs] { ++runs; });
  objects.converter.base64_decode("QUJDQUJD");
  EXPECT_EQ(runs, 2);
  // Without its blanks the text has nine characters, hence three groups and a total of 2 + 3 = 5.
  // The last group, "Q", yields no byte but still lets events run.
  objects.converter.base64_decode("QUJD QUJD\r\nQ");
  EXPECT_EQ(runs, 5);
  objects.converter.base64_decode("");
  EXPECT_EQ(runs, 5);
}

TEST_F(EncodingsTest, UrlEncoding) {
  // A space becomes "%20" and a "+" is escaped, in keeping with the decoder, which leaves "+" as
  // it is.
  EXPECT_EQ(converter.url_encode("a b+c~"), "a%20b%2Bc%7E");
  EXPECT_EQ(converter.url_encode("*,-./@_"), "*,-./@_");
  EXPECT_EQ(converter.url_encode("AZaz09"), "AZaz09");
  EXPECT_EQ(converter.url_encode("中"), "%D6%D0");
  EXPECT_EQ(converter.url_encode("%&=?\x01"), "%25%26%3D%3F%01");
  EXPECT_EQ(converter.url_encode(""), "");
}

// Only a complete escape consumes its digits. In "%%41" the first "%" is followed by "%4", so it
// is copied alone and the scan then finds "%41", an "A".
TEST_F(EncodingsTest, UrlDecoding) {
  const struct {
    const char* text;
    std::string result;
  } kCases[] = {
      {"%41%2b", "A+"},
      {"a+b", "a+b"},
      {"%00x", "x"},
      {"%D6%D0", "中"},
      {"", ""},
      // A "%" that starts no escape of two hexadecimal digits stands for itself.
      {"%", "%"},
      {"%4", "%4"},
      {"100%", "100%"},
      {"%zz", "%zz"},
      {"%4g", "%4g"},
      {"%%41", "%A"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(converter.url_decode(c.text), c.result) << c.text;
  }
  std::mt19937 rng(3986);
  for (std::size_t size = 0; size < 50; ++size) {
    std::string text = random_bytes(rng, size);
    // The encoder writes a zero byte as "%00" and the decoder drops that escape, so a text with
    // zero bytes would come back shorter.
    std::erase(text, '\0');
    EXPECT_EQ(converter.url_decode(converter.url_encode(text)), text);
  }
}

TEST_F(EncodingsTest, PercentHexDumps) {
  EXPECT_EQ(converter.bytes_to_percent_hex("\x01\x14\xFF"), "%01%14%FF");
  EXPECT_EQ(converter.bytes_to_percent_hex("\x0A"), "%0A");
  EXPECT_EQ(converter.bytes_to_percent_hex(""), "");

  // The result carries a closing zero byte even for empty input, so it is one byte longer than the
  // data and not an exact inverse of the dump.
  EXPECT_EQ(converter.percent_hex_to_bytes("%41%42"), "AB\0"s);
  // A digit without a partner is dropped, leaving just the closing zero.
  EXPECT_EQ(converter.percent_hex_to_bytes("%4"), "\0"s);
  EXPECT_EQ(converter.percent_hex_to_bytes(""), "\0"s);
  EXPECT_EQ(converter.percent_hex_to_bytes("%01%14%FF"), "\x01\x14\xFF\0"s);
  // The "%" signs are removed before pairing, wherever they stand: "4%14%2" becomes "4142".
  EXPECT_EQ(converter.percent_hex_to_bytes("4%14%2"), "AB\0"s);
  // Lower-case letters are valued from "A" without a check: "a" counts 42.
  EXPECT_EQ(converter.percent_hex_to_bytes("%0a"), "\x2A\0"s);
}

}  // namespace
}  // namespace tav
