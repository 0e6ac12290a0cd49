// Late-bound objects by ProgID on Linux.
#include <memory>

#include "platform/posix/script_control_posix.h"
#include "runtime/native.h"
#include "runtime/text.h"

namespace px {
namespace {

// Serves the table-driven system-information script control. Every other ProgID gets
// the empty object, on which reads give empty values and calls do nothing; the
// libcurl-backed HTTP request object is added here together with the update feature.
class ObjectFactoryPosix : public rt::ObjectFactory {
 public:
  rt::Object create(std::string_view prog_id) override {
    if (rt::equals_ignore_case(prog_id, "ScriptControl") ||
        rt::equals_ignore_case(prog_id, "MSScriptControl.ScriptControl")) {
      return make_script_control();
    }
    return rt::Object();
  }
};

}  // namespace
}  // namespace px

namespace rt {

std::unique_ptr<ObjectFactory> make_native_objects() { return std::make_unique<px::ObjectFactoryPosix>(); }

}  // namespace rt
