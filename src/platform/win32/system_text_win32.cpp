// The system's text conversions on Windows: the functions themselves, called with the
// caller's code page, flags and lengths, so that their answers are the system's own.
#include <windows.h>

#include <limits>
#include <memory>

#include "runtime/native.h"
#include "runtime/system_text.h"

namespace w32 {
namespace {

// Lengths cross as int; a text too long for one fails as the functions themselves would.
bool fits(std::size_t n) { return n <= static_cast<std::size_t>(std::numeric_limits<int>::max()); }

class SystemTextWin32 : public rt::SystemText {
 public:
  int multi_byte_to_wide(std::uint32_t code_page, std::uint32_t flags, std::string_view bytes,
                         std::span<char16_t> out) override {
    if (bytes.empty() || !fits(bytes.size()) || !fits(out.size())) return 0;
    return MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()),
                               out.empty() ? nullptr : reinterpret_cast<wchar_t*>(out.data()),
                               static_cast<int>(out.size()));
  }

  int wide_to_multi_byte(std::uint32_t code_page, std::uint32_t flags, std::u16string_view units,
                         std::span<char> out) override {
    if (units.empty() || !fits(units.size()) || !fits(out.size())) return 0;
    return WideCharToMultiByte(code_page, flags, reinterpret_cast<const wchar_t*>(units.data()),
                               static_cast<int>(units.size()), out.empty() ? nullptr : out.data(),
                               static_cast<int>(out.size()), nullptr, nullptr);
  }

  int lc_map_string(std::uint32_t locale, std::uint32_t flags, std::string_view bytes,
                    std::span<char> out) override {
    if (bytes.empty() || !fits(bytes.size()) || !fits(out.size())) return 0;
    return LCMapStringA(locale, flags, bytes.data(), static_cast<int>(bytes.size()),
                        out.empty() ? nullptr : out.data(), static_cast<int>(out.size()));
  }
};

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units cross as wchar_t");

}  // namespace
}  // namespace w32

namespace rt {

std::unique_ptr<SystemText> make_native_system_text() { return std::make_unique<w32::SystemTextWin32>(); }

}  // namespace rt
