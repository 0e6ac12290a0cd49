/*
 * Checks the converter's keyed stream cipher against a second implementation and against fixed
 * lists. reference_keystream, xor_bytes and hex_list together build the expected text without
 * calling the converter, while rc4 supplies what the cipher must not produce. The remaining tests
 * feed enciphered lists back through deciphering, reshape their commas and letter case, vary the
 * key and place zero bytes in the plain text.
 */
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "convert/converter_fixture.h"

namespace tav {
namespace {

using CipherTest = ConverterTest;
using namespace std::string_literals;

// The keystream written independently with positions from 0: the key schedule and the
// j step move one place further than RC4's in every round after the first, and i moves
// two places per byte after the first.
std::string reference_keystream(std::string_view key, std::size_t n) {
  std::uint8_t s[256];
  for (int p = 0; p < 256; ++p) s[p] = static_cast<std::uint8_t>(p);
  unsigned q = 0;
  for (unsigned p = 0; p < 256; ++p) {
    const unsigned k = key.empty() ? 0 : static_cast<std::uint8_t>(key[p % key.size()]);
    // The cipher counts places from 1 but starts its index at 0, one before the first place.
    // Counted from 0, each later round therefore adds 1, and the first adds nothing.
    q = (q + s[p] + k + (p > 0 ? 1 : 0)) % 256;
    std::swap(s[p], s[q]);
  }
  std::string stream;
  unsigned i = 0, j = 0;
  for (std::size_t b = 0; b < n; ++b) {
    // The cipher's index goes 0, 2, 4, which counted from 0 is 1, 3, 5; after 255 it returns to 1,
    // so i is odd throughout.
    i = b == 0 ? 1 : (i + 2) % 256;
    j = (j + (b > 0 ? 1 : 0) + s[i]) % 256;
    std::swap(s[i], s[j]);
    stream += static_cast<char>(s[(s[i] + s[j]) % 256]);
  }
  return stream;
}

// RC4 itself, to show that the cipher differs from it.
std::string rc4(std::string_view key, std::string_view data) {
  std::uint8_t s[256];
  for (int p = 0; p < 256; ++p) s[p] = static_cast<std::uint8_t>(p);
  for (unsigned p = 0, j = 0; p < 256; ++p) {
    // The key must not be empty here, as the remainder by its size would divide by zero.
    j = (j + s[p] + static_cast<std::uint8_t>(key[p % key.size()])) % 256;
    std::swap(s[p], s[j]);
  }
  std::string out;
  unsigned i = 0, j = 0;
  for (char c : data) {
    i = (i + 1) % 256;
    j = (j + s[i]) % 256;
    std::swap(s[i], s[j]);
    out += static_cast<char>(static_cast<std::uint8_t>(c) ^ s[(s[i] + s[j]) % 256]);
  }
  return out;
}

std::string hex_list(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    text += {kDigits[b >> 4], kDigits[b & 0x0F], ','};
  }
  return text;
}

// The result is as long as a, so b must have at least as many bytes.
std::string xor_bytes(std::string_view a, std::string_view b) {
  std::string out(a);
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = static_cast<char>(out[k] ^ b[k]);
  return out;
}

std::string random_text(std::mt19937& rng, std::size_t size) {
  // Zero is left out because deciphering ends the text at its first zero byte, and such data would
  // not come back whole.
  std::uniform_int_distribution<int> byte(1, 255);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(byte(rng));
  return text;
}

TEST(CipherReference, ItsRc4IsRc4) {
  // A well-known RC4 example, which grounds the helper before IsNotRc4 relies on it.
  EXPECT_EQ(hex_list(rc4("Key", "Plaintext")), "BB,F3,16,E8,D9,40,AF,0A,D3,");
}

TEST_F(CipherTest, EnciphersWithItsOwnKeystream) {
  const std::string data = "Attack at dawn, 中文 too";
  // The keys cover a short one, the empty one, a single byte, and 304 bytes, more than the key
  // table's 256 places.
  for (const std::string& key : {"Key"s, ""s, "k"s, std::string(300, 'x') + "tail"}) {
    EXPECT_EQ(converter.rc4_encrypt_to_hex(data, key),
              hex_list(xor_bytes(data, reference_keystream(key, data.size()))))
        << key;
  }
  // A fixed list still catches a change made alike in the cipher and in the reference.
  EXPECT_EQ(converter.rc4_encrypt_to_hex("Plaintext", "Key"), "FD,FE,46,D1,E7,B2,01,00,2E,");
}

TEST_F(CipherTest, IsNotRc4) {
  EXPECT_NE(converter.rc4_encrypt_to_hex("Plaintext", "Key"), hex_list(rc4("Key", "Plaintext")));
  EXPECT_NE(converter.rc4_encrypt_to_hex("\x01", "Wiki"), hex_list(rc4("Wiki", "\x01")));
}

TEST_F(CipherTest, WritesThreeCharactersPerByte) {
  EXPECT_EQ(converter.rc4_encrypt_to_hex("", "key"), "");
  EXPECT_EQ(converter.rc4_decrypt_from_hex("", "key"), "");
  const std::string list = converter.rc4_encrypt_to_hex("abcdefgh", "key");
  ASSERT_EQ(list.size(), 24u);
  for (std::size_t k = 0; k < list.size(); ++k) {
    // Bytes take three characters each, so the commas stand at 2, 5, 8 and on to 23.
    if (k % 3 == 2) {
      EXPECT_EQ(list[k], ',');
    } else {
      EXPECT_NE(std::string_view("0123456789ABCDEF").find(list[k]), std::string_view::npos);
    }
  }
}

TEST_F(CipherTest, DeciphersWhatItEnciphers) {
  // The fixed seed repeats the same cases on every run with the same library.
  std::mt19937 rng(5102);
  std::uniform_int_distribution<std::size_t> length(0, 40);
  for (int round = 0; round < 200; ++round) {
    const std::string data = random_text(rng, length(rng));
    // Every tenth round, 20 of the 200, forces an empty key instead of leaving it to chance.
    const std::string key = random_text(rng, round % 10 == 0 ? 0 : length(rng));
    EXPECT_EQ(converter.rc4_decrypt_from_hex(converter.rc4_encrypt_to_hex(data, key), key), data);
  }
}

TEST_F(CipherTest, DecipheringIgnoresWhereTheCommasStand) {
  const std::string list = converter.rc4_encrypt_to_hex("hello", "key");
  std::string bare = list;
  std::erase(bare, ',');
  EXPECT_EQ(converter.rc4_decrypt_from_hex(bare, "key"), "hello");
  EXPECT_EQ(converter.rc4_decrypt_from_hex(",," + list + ",,", "key"), "hello");
  std::string scattered;
  // Commas now split even the two digits of one byte, so pairs can be formed only after all commas
  // are dropped.
  for (char c : bare) scattered += std::string(1, c) + ",,";
  EXPECT_EQ(converter.rc4_decrypt_from_hex(scattered, "key"), "hello");
  std::string lower = list;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(converter.rc4_decrypt_from_hex(lower, "key"), "hello");
}

// Only the first 256 bytes of a key count, repeated to fill the key table.
TEST_F(CipherTest, KeysThatFillTheTableAlikeEncipherAlike) {
  const std::string data = "same stream";
  EXPECT_EQ(converter.rc4_encrypt_to_hex(data, "ab"), converter.rc4_encrypt_to_hex(data, "abab"));
  EXPECT_EQ(converter.rc4_encrypt_to_hex(data, std::string(256, 'k')),
            converter.rc4_encrypt_to_hex(data, "k"));
  std::mt19937 rng(256);
  const std::string long_key = random_text(rng, 256);
  // Place 256 takes the last byte of long_key, so the appended bytes are never read.
  EXPECT_EQ(converter.rc4_encrypt_to_hex(data, long_key + "ignored"),
            converter.rc4_encrypt_to_hex(data, long_key));
  EXPECT_NE(converter.rc4_encrypt_to_hex(data, "ab"), converter.rc4_encrypt_to_hex(data, "ba"));
}

TEST_F(CipherTest, AnotherKeyGivesOtherBytesAndATextEndsAtItsFirstZero) {
  const std::string list = converter.rc4_encrypt_to_hex("secret words", "right");
  EXPECT_NE(converter.rc4_decrypt_from_hex(list, "wrong"), "secret words");
  // A list whose first byte deciphers to zero gives the empty text.
  const std::string zero_first = hex_list(xor_bytes("\0b"s, reference_keystream("key", 2)));
  EXPECT_EQ(converter.rc4_decrypt_from_hex(zero_first, "key"), "");
  // A closing zero byte is cut off as well, so data that contains zeros does not survive the round
  // trip.
  const std::string zero_last = hex_list(xor_bytes("a\0"s, reference_keystream("key", 2)));
  EXPECT_EQ(converter.rc4_decrypt_from_hex(zero_last, "key"), "a");
}

}  // namespace
}  // namespace tav
