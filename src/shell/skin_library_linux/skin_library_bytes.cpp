// The skin library of the Linux build. The library is a Windows library, which this
// build cannot make and its back end never loads, so the program carries a short text in
// its place; it is written out under the library's name like the library itself.
#include <string_view>

#include "shell/skin.h"

namespace tav {

std::string_view skin_library_bytes() {
  return "This Linux build of Tavrinnet carries no skin library: Linux loads no Windows library.\r\n";
}

}  // namespace tav
