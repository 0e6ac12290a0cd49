// The core's late-bound object over a COM object's IDispatch: members are looked up by
// name with GetIDsOfNames (the object decides on case; automation objects ignore it) and
// reached with Invoke. Every failure, an unknown member or an exception the object
// raises, gives an empty value and shows nothing.
#pragma once

#include <oaidl.h>

#include "platform/win32/com_ptr_win32.h"
#include "runtime/variant.h"

namespace w32 {

class DispatchObject : public rt::ObjectImpl {
 public:
  explicit DispatchObject(ComPtr<IDispatch> dispatch) : m_dispatch(std::move(dispatch)) {}

  // A read, with arguments for indexed properties. It goes as a property read and a
  // method call at once, as late binding sends it, so that "item" answers either way.
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override;
  bool put(std::string_view member, const rt::Variant& value) override;
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override;
  // The call with its outcome: false for an unknown member, a failed HRESULT or an
  // exception that the object raised.
  bool try_call(std::string_view member, const std::vector<rt::Variant>& args, rt::Variant& result) override;
  // The member DISPID_VALUE.
  rt::Variant default_value() override;

  IDispatch* dispatch() const { return m_dispatch.get(); }

 private:
  ComPtr<IDispatch> m_dispatch;
};

// An object holding its own reference to the IDispatch; empty for a null pointer.
rt::Object object_from_dispatch(IDispatch* dispatch);
// An object holding the reference the caller gives up; empty for a null pointer.
rt::Object object_from_dispatch(ComPtr<IDispatch> dispatch);
// The IDispatch under an object (no reference added); null when the object is empty or
// is not over COM.
IDispatch* dispatch_of(const rt::Object& object);

}  // namespace w32
