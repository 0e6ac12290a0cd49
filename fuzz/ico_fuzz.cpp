// .ico data from outside the program (the tray icon's pictures). Invariants: no crash;
// an image that is found lies wholly within the data, with a size the directory can state.
//
// Input: the first byte is the entry index, the rest the .ico bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "shell/tray_icon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int index = static_cast<int>(data[0] % 8) - 1;
  const std::string_view ico(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto image = tav::find_ico_image(ico, index);
  if (!image) return 0;
  const char* begin = ico.data();
  const char* end = ico.data() + ico.size();
  fuzz::check(image->bytes.data() >= begin && image->bytes.data() + image->bytes.size() <= end,
              "the image lies outside the data");
  fuzz::check(image->width >= 0 && image->width <= 256 && image->height >= 0 && image->height <= 256,
              "an image size the directory cannot state");
  return 0;
}
