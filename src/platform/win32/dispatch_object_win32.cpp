#include "platform/win32/dispatch_object_win32.h"

#include <oleauto.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/variant_win32.h"
#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

// The arguments of one Invoke, in the reverse order that DISPPARAMS wants, cleared when
// the call is over.
class Arguments {
 public:
  explicit Arguments(const std::vector<rt::Variant>& args) : m_values(args.size()) {
    for (std::size_t i = 0; i < args.size(); ++i) com_from_variant(args[i], m_values[args.size() - 1 - i]);
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() {
    for (VARIANT& v : m_values) VariantClear(&v);
  }
  VARIANT* data() { return m_values.empty() ? nullptr : m_values.data(); }
  UINT count() const { return static_cast<UINT>(m_values.size()); }

 private:
  std::vector<VARIANT> m_values;
};

// The texts an object's exception leaves behind, freed whatever the call's outcome.
class ExceptionTexts {
 public:
  ExceptionTexts() : m_info{} {}
  ExceptionTexts(const ExceptionTexts&) = delete;
  ExceptionTexts& operator=(const ExceptionTexts&) = delete;
  ~ExceptionTexts() {
    SysFreeString(m_info.bstrSource);
    SysFreeString(m_info.bstrDescription);
    SysFreeString(m_info.bstrHelpFile);
  }
  EXCEPINFO* get() { return &m_info; }

 private:
  EXCEPINFO m_info;
};

std::optional<DISPID> member_id(IDispatch* dispatch, std::string_view member) {
  if (dispatch == nullptr) return std::nullopt;
  std::optional<std::wstring> name = wide_from_cp936_strict(member);
  if (!name || name->empty()) return std::nullopt;
  LPOLESTR names[] = {name->data()};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return std::nullopt;
  return id;
}

// One Invoke; false when the object failed or raised an exception, and then result is
// left as it was.
bool invoke(IDispatch* dispatch, DISPID id, WORD flags, const std::vector<rt::Variant>& args,
            rt::Variant* result) {
  Arguments arguments(args);
  DISPID put_id = DISPID_PROPERTYPUT;
  DISPPARAMS params{arguments.data(), nullptr, arguments.count(), 0};
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put_id;
    params.cNamedArgs = 1;
  }
  UniqueVariant answer;
  ExceptionTexts exception;
  UINT bad_argument = 0;
  const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                      result != nullptr ? answer.get() : nullptr, exception.get(),
                                      &bad_argument);
  if (FAILED(hr)) return false;
  if (result != nullptr) *result = variant_from_com(*answer.get());
  return true;
}

// Looks the member up and invokes it; false when either fails, and result is then empty.
bool invoke_member(IDispatch* dispatch, std::string_view member, WORD flags, const std::vector<rt::Variant>& args,
                   rt::Variant& result) {
  result = rt::Variant();
  const std::optional<DISPID> id = member_id(dispatch, member);
  return id && invoke(dispatch, *id, flags, args, &result);
}

}  // namespace

rt::Variant DispatchObject::get(std::string_view member, const std::vector<rt::Variant>& args) {
  rt::Variant result;
  invoke_member(m_dispatch.get(), member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, result);
  return result;
}

bool DispatchObject::put(std::string_view member, const rt::Variant& value) {
  const std::optional<DISPID> id = member_id(m_dispatch.get(), member);
  return id && invoke(m_dispatch.get(), *id, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

rt::Variant DispatchObject::call(std::string_view member, const std::vector<rt::Variant>& args) {
  rt::Variant result;
  invoke_member(m_dispatch.get(), member, DISPATCH_METHOD, args, result);
  return result;
}

bool DispatchObject::try_call(std::string_view member, const std::vector<rt::Variant>& args, rt::Variant& result) {
  return invoke_member(m_dispatch.get(), member, DISPATCH_METHOD, args, result);
}

rt::Variant DispatchObject::default_value() {
  rt::Variant result;
  if (m_dispatch) invoke(m_dispatch.get(), DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result);
  return result;
}

rt::Object object_from_dispatch(IDispatch* dispatch) {
  return object_from_dispatch(ComPtr<IDispatch>::share(dispatch));
}

rt::Object object_from_dispatch(ComPtr<IDispatch> dispatch) {
  if (!dispatch) return {};
  return rt::Object(std::make_shared<DispatchObject>(std::move(dispatch)));
}

IDispatch* dispatch_of(const rt::Object& object) {
  const auto* impl = dynamic_cast<const DispatchObject*>(object.get());
  return impl != nullptr ? impl->dispatch() : nullptr;
}

}  // namespace w32
