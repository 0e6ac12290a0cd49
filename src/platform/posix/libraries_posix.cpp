// Libraries on Linux: the programs carry only Windows libraries, which Linux cannot load,
// so no library is ever loaded and every call does nothing.
#include <memory>

#include "runtime/native.h"

namespace px {
namespace {

class LibrariesPosix : public rt::Libraries {
 public:
  bool call(std::string_view, std::string_view, const std::vector<rt::LibraryArgument>&) override { return false; }
};

}  // namespace
}  // namespace px

namespace rt {

std::unique_ptr<Libraries> make_native_libraries() { return std::make_unique<px::LibrariesPosix>(); }

}  // namespace rt
