// The MD5 message digest (RFC 1321) of a byte set as upper-case hexadecimal text, with
// every building block of the computation offered as a method of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

class Md5Digest {
 public:
  // A 32-bit word of the digest, kept unsigned so that every sum, shift and rotation is
  // taken modulo 2^32 without overflow; hexadecimal constants are its bit patterns.
  using Word = std::uint32_t;
  // One 64-byte block of the extended message, word k taken little-endian from bytes
  // 4k to 4k + 3.
  using Block = std::array<Word, 16>;

  // Byte sets of this size or more have no digest here: below it the length in bits
  // fits a signed 32-bit integer, which is all that the length field is written from.
  static constexpr std::size_t kSizeLimit = 0x10000000;

  // The operations in the order of the class's table: the generated destroy and copy,
  // then the methods below in declaration order.
  static constexpr std::array<std::string_view, 18> kOperations = {
      "destroy",     "copy",        "digest_hex",  "high_half", "low_half", "add_words",
      "rotate_left", "word_to_hex", "byte_to_hex", "round_f",   "round_g",  "round_h",
      "round_i",     "step_ff",     "step_gg",     "step_hh",   "step_ii",  "transform_block"};

  // MD5 of the whole byte set as 32 upper-case hexadecimal characters, or "" when the
  // set holds kSizeLimit bytes or more. The caller's bytes are not changed.
  std::string digest_hex(std::string_view bytes) const;

  // Bits 16-31 moved down to bits 0-15; the upper half of the result is zero.
  Word high_half(Word w) const;
  // Bits 0-15 alone (0 to 65,535).
  Word low_half(Word w) const;
  // a + b modulo 2^32, added through the two 16-bit halves.
  Word add_words(Word a, Word b) const;
  // value rotated left by n bits; only the low five bits of n count, so a count of 0 or
  // 32 leaves the value as it is.
  Word rotate_left(Word value, int n) const;
  // The word's four bytes as hexadecimal, lowest byte first (0x12345678 gives "78563412").
  std::string word_to_hex(Word w) const;
  // Always two upper-case hexadecimal characters (10 gives "0A").
  std::string byte_to_hex(std::uint8_t value) const;

  // The auxiliary functions F, G, H and I of RFC 1321.
  Word round_f(Word x, Word y, Word z) const;
  Word round_g(Word x, Word y, Word z) const;
  Word round_h(Word x, Word y, Word z) const;
  Word round_i(Word x, Word y, Word z) const;

  // One step of a round: a := b + rotate_left(a + aux(b, c, d) + x + t, s), with x the
  // block word, s the shift amount and t the step's constant.
  void step_ff(Word& a, Word b, Word c, Word d, Word x, int s, Word t) const;
  void step_gg(Word& a, Word b, Word c, Word d, Word x, int s, Word t) const;
  void step_hh(Word& a, Word b, Word c, Word d, Word x, int s, Word t) const;
  void step_ii(Word& a, Word b, Word c, Word d, Word x, int s, Word t) const;

  // The 64 steps of RFC 1321 over one block, changing a, b, c and d in place.
  void transform_block(Word& a, Word& b, Word& c, Word& d, const Block& block) const;
};

}  // namespace tav
