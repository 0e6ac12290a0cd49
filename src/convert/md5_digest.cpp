/*
 * Computes the MD5 digest of bytes held in memory, in a single call. digest_hex keeps the four
 * running words in locals, sends each 64-byte block through read_block and transform_block, and
 * adds the outcome to those words; the one or two padded blocks at the end take the same path. The
 * steps inside transform_block rest on the round functions, rotate_left and add_words. The methods
 * are const and the class has no data members, so one object serves calls in any order.
 */
#include "convert/md5_digest.h"

namespace tav {
namespace {

using Word = Md5Digest::Word;

Word read_word(const unsigned char* p) {
  // Each byte is widened before its shift, since a byte of 0x80 or more moved up 24 places would
  // not fit a signed int. Building the word byte by byte also makes the result independent of the
  // host's byte order and of the alignment of p: 78 56 34 12 gives 0x12345678.
  return Word{p[0]} | (Word{p[1]} << 8) | (Word{p[2]} << 16) | (Word{p[3]} << 24);
}

// Reads exactly 64 bytes from p, so the caller must have a whole block there.
Md5Digest::Block read_block(const unsigned char* p) {
  Md5Digest::Block block{};
  for (int k = 0; k < 16; ++k) block[k] = read_word(p + 4 * k);
  return block;
}

}  // namespace

std::string Md5Digest::digest_hex(std::string_view bytes) const {
  // An empty string is the only sign of refusal; an empty input is not refused and gets a digest
  // of 32 characters.
  if (bytes.size() >= kSizeLimit) return {};
  Word A = 0x67452301, B = 0xefcdab89, C = 0x98badcfe, D = 0x10325476;
  auto absorb = [&](const unsigned char* p) {
    // The block is worked on copies because the state from before it is still needed: the sums
    // below add old and new, and the next block starts from them.
    Word a = A, b = B, c = C, d = D;
    transform_block(a, b, c, d, read_block(p));
    A = add_words(A, a);
    B = add_words(B, b);
    C = add_words(C, c);
    D = add_words(D, d);
  };

  // The whole blocks are read where they stand; only the tail is copied, together with
  // the padding and the length, so the caller's byte set is never extended or copied.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) absorb(data + at);

  const std::size_t rest = bytes.size() - whole;
  // The padding runs from the 0x80 byte up to the length field, and is at least 1 byte so that the
  // marker has room. With 55 bytes left it is 1 and the tail is 64 bytes; with 56 left the length
  // no longer fits, so it is 64 and the tail is 128.
  const std::size_t pad = rest < 56 ? 56 - rest : 120 - rest;
  // The zero fill supplies the padding after the marker and the upper half of the length field,
  // neither of which is written later.
  unsigned char tail[128] = {};
  for (std::size_t k = 0; k < rest; ++k) tail[k] = data[whole + k];
  tail[rest] = 0x80;
  // Below the size limit the bit length fits 32 bits, so its upper four bytes stay zero.
  const Word bits = static_cast<Word>(bytes.size() * 8);
  // The length goes in lowest byte first, as read_word expects: for 3 bytes it is 24 bits, so
  // tail[56] becomes 0x18.
  for (int k = 0; k < 4; ++k) tail[rest + pad + k] = static_cast<unsigned char>(bits >> (8 * k));
  const std::size_t tail_size = rest + pad + 8;
  for (std::size_t at = 0; at < tail_size; at += 64) absorb(tail + at);

  // Each word is written lowest byte first. For "abc" A ends as 0x98500190 and opens the text with
  // "90015098".
  return word_to_hex(A) + word_to_hex(B) + word_to_hex(C) + word_to_hex(D);
}

Word Md5Digest::high_half(Word w) const { return w >> 16; }

Word Md5Digest::low_half(Word w) const { return w & 0xFFFF; }

Word Md5Digest::add_words(Word a, Word b) const {
  // The halves are taken in place rather than through high_half and low_half: this is
  // the innermost operation of the digest, called four times per step.
  const Word high = (a >> 16) + (b >> 16);
  const Word low = (a & 0xFFFF) + (b & 0xFFFF);
  // The low sum is at most 0x1FFFE, so the carry is 0 or 1. For 0x0000FFFF + 1 the low sum is
  // 0x10000, which carries 1 and leaves 0x00010000; a carry out of the high half is masked away.
  const Word carry = low >> 16;
  return (((high + carry) & 0xFFFF) << 16) | (low & 0xFFFF);
}

Word Md5Digest::rotate_left(Word value, int n) const {
  // Masking the count keeps both shifts below 32 bits for any argument.
  const int s = n & 31;
  // Without this return the right shift below would be by 32, which is undefined for a 32-bit
  // word.
  if (s == 0) return value;
  return (value << s) | (value >> (32 - s));
}

std::string Md5Digest::word_to_hex(Word w) const {
  std::string text;
  for (int k = 0; k < 4; ++k) text += byte_to_hex(static_cast<std::uint8_t>((w >> (8 * k)) & 0xFF));
  return text;
}

std::string Md5Digest::byte_to_hex(std::uint8_t value) const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

// Bit by bit, x selects: y where it is 1, z where it is 0. In round_g the selector is z, choosing
// x where it is 1 and y where it is 0.
Word Md5Digest::round_f(Word x, Word y, Word z) const { return (x & y) | (~x & z); }
Word Md5Digest::round_g(Word x, Word y, Word z) const { return (x & z) | (y & ~z); }
Word Md5Digest::round_h(Word x, Word y, Word z) const { return x ^ y ^ z; }
Word Md5Digest::round_i(Word x, Word y, Word z) const { return y ^ (x | ~z); }

void Md5Digest::step_ff(Word& a, Word b, Word c, Word d, Word x, int s, Word t) const {
  // The additions inside the rotation may be grouped freely modulo 2^32, but b must be added after
  // it. Only a is a reference, so the other three state words stay as they were.
  a = add_words(rotate_left(add_words(a, add_words(add_words(round_f(b, c, d), x), t)), s), b);
}

void Md5Digest::step_gg(Word& a, Word b, Word c, Word d, Word x, int s, Word t) const {
  a = add_words(rotate_left(add_words(a, add_words(add_words(round_g(b, c, d), x), t)), s), b);
}

void Md5Digest::step_hh(Word& a, Word b, Word c, Word d, Word x, int s, Word t) const {
  a = add_words(rotate_left(add_words(a, add_words(add_words(round_h(b, c, d), x), t)), s), b);
}

void Md5Digest::step_ii(Word& a, Word b, Word c, Word d, Word x, int s, Word t) const {
  a = add_words(rotate_left(add_words(a, add_words(add_words(round_i(b, c, d), x), t)), s), b);
}

// The 64 steps of RFC 1321 section 3.4, written out in its order: each with its block
// word, shift amount and sine-derived constant, the state words moving one place to the
// right in the argument list from one step to the next.
void Md5Digest::transform_block(Word& a, Word& b, Word& c, Word& d, const Block& block) const {
  const Word* x = block.data();
  // Every step reads the word the step before has just changed, so the order is fixed. This round
  // takes the block words from 0 to 15 in turn.
  step_ff(a, b, c, d, x[0], 7, 0xd76aa478);
  step_ff(d, a, b, c, x[1], 12, 0xe8c7b756);
  step_ff(c, d, a, b, x[2], 17, 0x242070db);
  step_ff(b, c, d, a, x[3], 22, 0xc1bdceee);
  step_ff(a, b, c, d, x[4], 7, 0xf57c0faf);
  step_ff(d, a, b, c, x[5], 12, 0x4787c62a);
  step_ff(c, d, a, b, x[6], 17, 0xa8304613);
  step_ff(b, c, d, a, x[7], 22, 0xfd469501);
  step_ff(a, b, c, d, x[8], 7, 0x698098d8);
  step_ff(d, a, b, c, x[9], 12, 0x8b44f7af);
  step_ff(c, d, a, b, x[10], 17, 0xffff5bb1);
  step_ff(b, c, d, a, x[11], 22, 0x895cd7be);
  step_ff(a, b, c, d, x[12], 7, 0x6b901122);
  step_ff(d, a, b, c, x[13], 12, 0xfd987193);
  step_ff(c, d, a, b, x[14], 17, 0xa679438e);
  step_ff(b, c, d, a, x[15], 22, 0x49b40821);

  // The word index now starts at 1 and goes up by 5 modulo 16: 1, 6, 11, 0.
  step_gg(a, b, c, d, x[1], 5, 0xf61e2562);
  step_gg(d, a, b, c, x[6], 9, 0xc040b340);
  step_gg(c, d, a, b, x[11], 14, 0x265e5a51);
  step_gg(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  step_gg(a, b, c, d, x[5], 5, 0xd62f105d);
  step_gg(d, a, b, c, x[10], 9, 0x02441453);
  step_gg(c, d, a, b, x[15], 14, 0xd8a1e681);
  step_gg(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  step_gg(a, b, c, d, x[9], 5, 0x21e1cde6);
  step_gg(d, a, b, c, x[14], 9, 0xc33707d6);
  step_gg(c, d, a, b, x[3], 14, 0xf4d50d87);
  step_gg(b, c, d, a, x[8], 20, 0x455a14ed);
  step_gg(a, b, c, d, x[13], 5, 0xa9e3e905);
  step_gg(d, a, b, c, x[2], 9, 0xfcefa3f8);
  step_gg(c, d, a, b, x[7], 14, 0x676f02d9);
  step_gg(b, c, d, a, x[12], 20, 0x8d2a4c8a);

  // Here it starts at 5 and goes up by 3 modulo 16: 5, 8, 11, 14, 1.
  step_hh(a, b, c, d, x[5], 4, 0xfffa3942);
  step_hh(d, a, b, c, x[8], 11, 0x8771f681);
  step_hh(c, d, a, b, x[11], 16, 0x6d9d6122);
  step_hh(b, c, d, a, x[14], 23, 0xfde5380c);
  step_hh(a, b, c, d, x[1], 4, 0xa4beea44);
  step_hh(d, a, b, c, x[4], 11, 0x4bdecfa9);
  step_hh(c, d, a, b, x[7], 16, 0xf6bb4b60);
  step_hh(b, c, d, a, x[10], 23, 0xbebfbc70);
  step_hh(a, b, c, d, x[13], 4, 0x289b7ec6);
  step_hh(d, a, b, c, x[0], 11, 0xeaa127fa);
  step_hh(c, d, a, b, x[3], 16, 0xd4ef3085);
  step_hh(b, c, d, a, x[6], 23, 0x04881d05);
  step_hh(a, b, c, d, x[9], 4, 0xd9d4d039);
  step_hh(d, a, b, c, x[12], 11, 0xe6db99e5);
  step_hh(c, d, a, b, x[15], 16, 0x1fa27cf8);
  step_hh(b, c, d, a, x[2], 23, 0xc4ac5665);

  // The last round starts at 0 and goes up by 7 modulo 16: 0, 7, 14, 5.
  step_ii(a, b, c, d, x[0], 6, 0xf4292244);
  step_ii(d, a, b, c, x[7], 10, 0x432aff97);
  step_ii(c, d, a, b, x[14], 15, 0xab9423a7);
  step_ii(b, c, d, a, x[5], 21, 0xfc93a039);
  step_ii(a, b, c, d, x[12], 6, 0x655b59c3);
  step_ii(d, a, b, c, x[3], 10, 0x8f0ccc92);
  step_ii(c, d, a, b, x[10], 15, 0xffeff47d);
  step_ii(b, c, d, a, x[1], 21, 0x85845dd1);
  step_ii(a, b, c, d, x[8], 6, 0x6fa87e4f);
  step_ii(d, a, b, c, x[15], 10, 0xfe2ce6e0);
  step_ii(c, d, a, b, x[6], 15, 0xa3014314);
  step_ii(b, c, d, a, x[13], 21, 0x4e0811a1);
  step_ii(a, b, c, d, x[4], 6, 0xf7537e82);
  step_ii(d, a, b, c, x[11], 10, 0xbd3af235);
  step_ii(c, d, a, b, x[2], 15, 0x2ad7d2bb);
  step_ii(b, c, d, a, x[9], 21, 0xeb86d391);
}

}  // namespace tav
