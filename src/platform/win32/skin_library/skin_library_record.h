// What the stand-in skin library keeps of its calls, in a block of shared memory that it
// makes for the process that loads it: a test in another process reads there what the
// guard called it with. The library and the tests both use this layout; it holds no
// Windows types, so that either side may include it.
#pragma once

#include <cstdint>

namespace skin_library {

inline constexpr std::uint32_t kSkinCapacity = 4096;
inline constexpr std::uint32_t kTextCapacity = 256;
inline constexpr std::uint32_t kPathCapacity = 520;
inline constexpr std::uint32_t kCallLogCapacity = 32;

struct Record {
  // One letter per call, in order: 'A' for SkinH_AttachRes, 'E' for SkinH_SetAero.
  char call_log[kCallLogCapacity];
  std::uint32_t call_count;
  // The last SkinH_AttachRes: whether the skin's address was 0, its size and its first
  // bytes (up to kSkinCapacity); whether the password's address was 0 and its text (cut
  // to fit, always zero-terminated); the three colour arguments.
  std::uint32_t skin_address_was_null;
  std::int32_t skin_size;
  std::uint8_t skin[kSkinCapacity];
  std::uint32_t password_address_was_null;
  char password[kTextCapacity];
  std::int32_t hue;
  std::int32_t saturation;
  std::int32_t brightness;
  // The last SkinH_SetAero's argument.
  std::int32_t aero;
  // The file that the library of the last call was loaded from, as the loader names it.
  wchar_t module_path[kPathCapacity];
};

// The name of the shared memory for the process: "TavrinSkinLibraryRecord." and the
// process id in decimal.
inline void record_name(std::uint32_t process_id, wchar_t (&name)[64]) {
  constexpr wchar_t kPrefix[] = L"TavrinSkinLibraryRecord.";
  std::uint32_t at = 0;
  for (; kPrefix[at] != 0; ++at) name[at] = kPrefix[at];
  wchar_t digits[10];
  std::uint32_t count = 0;
  do {
    digits[count++] = static_cast<wchar_t>(L'0' + process_id % 10);
    process_id /= 10;
  } while (process_id != 0);
  while (count > 0) name[at++] = digits[--count];
  name[at] = 0;
}

}  // namespace skin_library
