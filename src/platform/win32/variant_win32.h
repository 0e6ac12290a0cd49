// Values between the core's late-bound variants and COM's VARIANTs. Texts cross as code
// page 936 on the core's side and UTF-16 BSTRs on COM's, converted with code page 936
// named explicitly; objects cross as IDispatch references.
#pragma once

#include <oaidl.h>

#include "runtime/variant.h"

namespace w32 {

// What the core sees of a VARIANT. Every integer type becomes a 32-bit int (wider ones
// cut as a cast cuts them), both floating types a double, a one-dimensional array of
// bytes (what a request's body gives) a text of those very bytes, an interface an object
// over its IDispatch; a kind the core has no counterpart for becomes empty. References
// (VT_BYREF) are followed.
rt::Variant variant_from_com(const VARIANT& value);

// Fills out, which must hold nothing (VT_EMPTY), with the core's value. A bool becomes
// VARIANT_TRUE or VARIANT_FALSE; an object that is not over IDispatch becomes empty.
void com_from_variant(const rt::Variant& value, VARIANT& out);

}  // namespace w32
