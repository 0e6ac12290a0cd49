// The stored skins. The kit's own skins are another firm's and are not carried; skin 1
// is a small skin file of the program's own in the kit's container: the kit's four-byte
// mark ".SHE", then a name and a table of window colours (0x00BBGGRR, four bytes each,
// low byte first) for caption, frame, face and text. The other entries hold no skin.
#include <array>
#include <string_view>

#include "shell/skin.h"

namespace tav {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kSkinOne =
    ".SHE"
    "Tavrinnet\0"
    "\x04\x00\x00\x00"   // four colours follow
    "\x8C\x4A\x1E\x00"   // caption: dark blue
    "\xD9\xA6\x6B\x00"   // frame: light blue
    "\xF5\xF0\xEB\x00"   // face: near white
    "\x1E\x1E\x1E\x00"sv;  // text: near black

}  // namespace

const std::array<std::string_view, kStoredSkinCount>& stored_skins() {
  static const std::array<std::string_view, kStoredSkinCount> skins{kSkinOne};
  return skins;
}

}  // namespace tav
