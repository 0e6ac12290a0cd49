/*
 * Converts values both ways between COM's VARIANT and the core's variant. Inbound,
 * variant_from_com first resolves a VT_BYREF value into a plain copy, then variant_from_plain
 * picks the conversion by the exact type tag. Outbound, com_from_variant sets a tag only together
 * with a payload that is ready. A type without a counterpart or a failed COM call ends as an empty
 * value, not as an error.
 */
#include "platform/win32/variant_win32.h"

#include <oleauto.h>

#include <climits>
#include <string>

#include "platform/win32/com_ptr_win32.h"
#include "platform/win32/dispatch_object_win32.h"
#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

// The raw bytes of a one-dimensional byte array; empty for any other shape.
rt::Variant text_of_bytes(SAFEARRAY* array) {
  // The empty braces give an Empty variant, while an array without elements gives an empty text
  // below; callers can tell the two apart.
  if (array == nullptr || SafeArrayGetDim(array) != 1) return {};
  LONG lower = 0;
  LONG upper = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return {};
  // Both bounds are inclusive: 0 and 4 mean 4 - 0 + 1 = 5 bytes. A vector of length zero has its
  // upper bound one below the lower.
  if (upper < lower) return std::string();
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return {};
  std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(upper - lower) + 1);
  // Pairs with SafeArrayAccessData: without it the array stays locked and cannot be destroyed.
  SafeArrayUnaccessData(array);
  return bytes;
}

// By COM convention a null BSTR is an empty string, so it becomes an empty text, not an Empty
// variant. SysStringLen supplies the stored length, which keeps NULs inside the text.
std::string text_of_bstr(BSTR text) {
  if (text == nullptr) return {};
  return cp936_from_wide(std::wstring_view(text, SysStringLen(text)));
}

rt::Variant object_of_unknown(IUnknown* unknown) {
  return object_from_dispatch(ComPtr<IUnknown>::share(unknown).query<IDispatch>(IID_IDispatch));
}

// Currency and decimal numbers as the double that COM itself would turn them into.
// (The conversion functions only read their source, though they are declared without
// const.)
rt::Variant double_by_change(const VARIANT& value) {
  UniqueVariant changed;
  if (FAILED(VariantChangeType(changed.get(), const_cast<VARIANT*>(&value), 0, VT_R8))) return {};
  return changed.get()->dblVal;
}

rt::Variant variant_from_plain(const VARIANT& value) {
  switch (value.vt) {
    case VT_NULL: return rt::Null{};
    // Compared with VARIANT_FALSE, so any nonzero value counts as true, not just VARIANT_TRUE
    // (-1).
    case VT_BOOL: return value.boolVal != VARIANT_FALSE;
    case VT_I1: return std::int32_t{value.cVal};
    case VT_UI1: return std::int32_t{value.bVal};
    case VT_I2: return std::int32_t{value.iVal};
    case VT_UI2: return std::int32_t{value.uiVal};
    case VT_I4: return std::int32_t{value.lVal};
    case VT_UI4: return static_cast<std::int32_t>(value.ulVal);
    case VT_INT: return std::int32_t{value.intVal};
    case VT_UINT: return static_cast<std::int32_t>(value.uintVal);
    // Only the low 32 bits survive: 0x100000005 becomes 5.
    case VT_I8: return static_cast<std::int32_t>(value.llVal);
    case VT_UI8: return static_cast<std::int32_t>(value.ullVal);
    case VT_R4: return double{value.fltVal};
    case VT_R8: return value.dblVal;
    case VT_CY:
    case VT_DECIMAL: return double_by_change(value);
    case VT_BSTR: return text_of_bstr(value.bstrVal);
    case VT_DISPATCH: return object_from_dispatch(value.pdispVal);
    case VT_UNKNOWN: return object_of_unknown(value.punkVal);
    case VT_ARRAY | VT_UI1:
    case VT_ARRAY | VT_I1: return text_of_bytes(value.parray);
    default: return {};
  }
}

}  // namespace

rt::Variant variant_from_com(const VARIANT& value) {
  if ((value.vt & VT_BYREF) == 0) return variant_from_plain(value);
  UniqueVariant plain;
  // The copy in plain has the reference resolved, so the switch never needs VT_BYREF cases.
  if (FAILED(VariantCopyInd(plain.get(), const_cast<VARIANT*>(&value)))) return {};
  return variant_from_plain(*plain.get());
}

void com_from_variant(const rt::Variant& value, VARIANT& out) {
  // VariantInit frees nothing, so a value still held by out would leak. It also makes every early
  // return below leave VT_EMPTY.
  VariantInit(&out);
  switch (value.kind()) {
    case rt::Variant::Kind::Empty: return;
    case rt::Variant::Kind::Null: out.vt = VT_NULL; return;
    case rt::Variant::Kind::Bool:
      out.vt = VT_BOOL;
      out.boolVal = value.to_bool() ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case rt::Variant::Kind::Int:
      out.vt = VT_I4;
      out.lVal = value.to_int();
      return;
    case rt::Variant::Kind::Double:
      out.vt = VT_R8;
      out.dblVal = value.to_double();
      return;
    case rt::Variant::Kind::Text: {
      const std::wstring wide = wide_from_cp936(value.to_text());
      // SysAllocStringLen takes a UINT; a longer size would be cut by the cast.
      if (wide.size() > UINT_MAX) return;
      out.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
      // The tag is set only after the allocation succeeded, so a failure leaves out empty.
      if (out.bstrVal != nullptr) out.vt = VT_BSTR;
      return;
    }
    case rt::Variant::Kind::Object: {
      IDispatch* dispatch = dispatch_of(value.to_object());
      if (dispatch == nullptr) return;
      // The VARIANT owns a reference of its own, which VariantClear later releases.
      dispatch->AddRef();
      out.vt = VT_DISPATCH;
      out.pdispVal = dispatch;
      return;
    }
  }
}

}  // namespace w32
