// COM objects by ProgID: the class the ProgID names, created in or out of process and
// reached late-bound over its IDispatch. A ProgID that is not registered, or a class
// that cannot be created, gives an empty object, on which reads give empty values and
// calls do nothing. The calling thread must have entered COM.
#pragma once

#include "runtime/services.h"

namespace w32 {

class ObjectFactoryWin32 : public rt::ObjectFactory {
 public:
  rt::Object create(std::string_view prog_id) override;
};

}  // namespace w32
