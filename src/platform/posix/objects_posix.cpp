// Late-bound objects by ProgID on Linux.
#include <memory>

#include "platform/posix/http_request_posix.h"
#include "platform/posix/script_control_posix.h"
#include "runtime/native.h"
#include "runtime/text.h"

namespace px {
namespace {

// ProgIDs compare ignoring case, as COM's do: the libcurl-backed HTTP request object and
// the table-driven system-information script control. One that is not served gets the
// empty object, on which reads give empty values and calls do nothing.
class ObjectFactoryPosix : public rt::ObjectFactory {
 public:
  rt::Object create(std::string_view prog_id) override {
    if (rt::equals_ignore_case(prog_id, "MSXML2.ServerXMLHTTP")) return make_http_request_posix();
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
