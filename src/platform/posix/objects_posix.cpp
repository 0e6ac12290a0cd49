// Late-bound objects by ProgID on Linux.
#include <memory>

#include "runtime/native.h"

namespace px {
namespace {

// No ProgID is served yet, so every request gets the empty object, on which reads give
// empty values and calls do nothing. The libcurl-backed HTTP request object and the
// table-driven system-information script object are added here together with the update
// and system-information features that use them.
class ObjectFactoryPosix : public rt::ObjectFactory {
 public:
  rt::Object create(std::string_view /*prog_id*/) override { return rt::Object(); }
};

}  // namespace
}  // namespace px

namespace rt {

std::unique_ptr<ObjectFactory> make_native_objects() { return std::make_unique<px::ObjectFactoryPosix>(); }

}  // namespace rt
