// COM objects by ProgID. The request object and the script control are built on COM by
// another part of the back end; until then every ProgID gives an empty object, on which
// reads give empty values and calls do nothing.
#pragma once

#include "runtime/services.h"

namespace w32 {

class ObjectFactoryWin32 : public rt::ObjectFactory {
 public:
  rt::Object create(std::string_view) override { return {}; }
};

}  // namespace w32
