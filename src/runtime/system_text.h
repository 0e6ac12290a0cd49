// The system's own text conversions, with the contract of the Windows functions of the
// same purpose: code-page text to UTF-16 and back, and the mapping of Chinese text
// between simplified and traditional script. Each call answers the number of units it
// wrote, or with an empty output the number it would write (count mode), and 0 on any
// failure. A call that fails for its arguments (an empty input, an unknown code page, a
// flag it does not take) writes nothing; one that fails because the output is too small
// may have written part of it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rt {

// Code pages: the system's ANSI code page (code page 936 on the machines the guard is
// built for) and the Chinese code page itself.
inline constexpr std::uint32_t kCodePageAnsi = 0;
inline constexpr std::uint32_t kCodePageGbk = 936;

// Composes a base character and a following nonspacing mark into one precomposed
// character before converting from UTF-16.
inline constexpr std::uint32_t kWideCompositeCheck = 0x00000200;

// Chinese, People's Republic of China, default sort.
inline constexpr std::uint32_t kLocaleChinesePrc = 0x0804;
inline constexpr std::uint32_t kMapTraditionalChinese = 0x04000000;
inline constexpr std::uint32_t kMapSimplifiedChinese = 0x02000000;

class SystemText {
 public:
  virtual ~SystemText() = default;

  // Converts the bytes of code page code_page into UTF-16 units. The length is explicit:
  // a caller that wants the terminating zero converted includes it in bytes. A byte
  // sequence that the code page does not define becomes the system's default character.
  // An empty input, an unknown code page or a flag other than 0 fails. With an empty
  // output: the number of units needed. Otherwise: the number written, or 0 when the
  // output is too small.
  virtual int multi_byte_to_wide(std::uint32_t code_page, std::uint32_t flags,
                                 std::string_view bytes, std::span<char16_t> out) = 0;

  // Converts UTF-16 units into bytes of code page code_page; a character that the code
  // page cannot hold becomes "?". Flags: 0 or kWideCompositeCheck. Counting, filling and
  // failing as multi_byte_to_wide.
  virtual int wide_to_multi_byte(std::uint32_t code_page, std::uint32_t flags,
                                 std::u16string_view units, std::span<char> out) = 0;

  // Maps ANSI text of the locale between simplified and traditional script, one
  // character for one character; flags is kMapTraditionalChinese or
  // kMapSimplifiedChinese. Counting, filling and failing as multi_byte_to_wide, in bytes.
  virtual int lc_map_string(std::uint32_t locale, std::uint32_t flags, std::string_view bytes,
                            std::span<char> out) = 0;
};

}  // namespace rt
