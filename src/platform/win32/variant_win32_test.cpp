/*
 * Tests the conversions between VARIANTs and the core's values in both directions. A table drives
 * the inbound scalar and text cases, while byte arrays, outbound values and objects have tests of
 * their own. The object test also counts references, so a leaked or doubly released interface
 * shows up as a wrong count.
 */
#include "platform/win32/variant_win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/com_apartment_win32.h"
#include "platform/win32/com_ptr_win32.h"
#include "platform/win32/dispatch_object_win32.h"
#include "platform/win32/test_dispatch_win32.h"

namespace w32 {
namespace {

using Kind = rt::Variant::Kind;

// One inbound case: the test sets the tag vt, fill writes the matching union member, and the
// converted result must equal expected. The text in what names the failing row.
struct FromCase {
  const char* what;
  VARTYPE vt;
  void (*fill)(VARIANT&);
  rt::Variant expected;
};

// The explicit length lets a text hold a NUL, as "a\0b" with length 3 does; a search for the
// terminator would stop after "a".
void bstr_of(VARIANT& v, const wchar_t* text, UINT length) {
  v.bstrVal = SysAllocStringLen(text, length);
}

TEST(VariantWin32, EveryVariantKindBecomesTheCoresValue) {
  // Static because fill is a plain function pointer: its lambdas cannot capture, so the
  // by-reference row can reach only a variable with static storage.
  static std::int32_t referenced = 77;
  // Currency is an integer scaled by 10,000, so 25000 is expected as 2.5. The unsigned 0xFFFFFFFF
  // is expected as -1, since the cast keeps the bit pattern. The date and error rows reach the
  // default branch and come back empty.
  const FromCase cases[] = {
      {"empty", VT_EMPTY, [](VARIANT&) {}, rt::Variant()},
      {"null", VT_NULL, [](VARIANT&) {}, rt::Null{}},
      {"true", VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }, true},
      {"false", VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }, false},
      {"i1", VT_I1, [](VARIANT& v) { v.cVal = -5; }, std::int32_t{-5}},
      {"ui1", VT_UI1, [](VARIANT& v) { v.bVal = 200; }, std::int32_t{200}},
      {"i2", VT_I2, [](VARIANT& v) { v.iVal = -30000; }, std::int32_t{-30000}},
      {"ui2", VT_UI2, [](VARIANT& v) { v.uiVal = 60000; }, std::int32_t{60000}},
      {"i4", VT_I4, [](VARIANT& v) { v.lVal = -2000000000; }, std::int32_t{-2000000000}},
      {"ui4 wraps as a cast", VT_UI4, [](VARIANT& v) { v.ulVal = 0xFFFFFFFFu; }, std::int32_t{-1}},
      {"int", VT_INT, [](VARIANT& v) { v.intVal = 12; }, std::int32_t{12}},
      {"i8", VT_I8, [](VARIANT& v) { v.llVal = 1234567; }, std::int32_t{1234567}},
      {"r4", VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }, 1.5},
      {"r8", VT_R8, [](VARIANT& v) { v.dblVal = -0.25; }, -0.25},
      {"currency", VT_CY, [](VARIANT& v) { v.cyVal.int64 = 25000; }, 2.5},
      {"chinese text", VT_BSTR, [](VARIANT& v) { bstr_of(v, L"中文页面", 4); }, "中文页面"},
      {"text with a nul", VT_BSTR, [](VARIANT& v) { bstr_of(v, L"a\0b", 3); }, std::string("a\0b", 3)},
      {"null text", VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }, ""},
      {"by reference", VT_BYREF | VT_I4, [](VARIANT& v) { v.plVal = reinterpret_cast<LONG*>(&referenced); },
       std::int32_t{77}},
      {"date has no counterpart", VT_DATE, [](VARIANT& v) { v.date = 40000.0; }, rt::Variant()},
      {"a missing argument", VT_ERROR, [](VARIANT& v) { v.scode = DISP_E_PARAMNOTFOUND; }, rt::Variant()},
  };
  for (const FromCase& c : cases) {
    UniqueVariant v;
    v.get()->vt = c.vt;
    c.fill(*v.get());
    EXPECT_EQ(variant_from_com(*v.get()), c.expected) << c.what;
  }
}

// The bytes include a NUL and 0xFF, so a conversion through a code page or a stop at the first NUL
// would change the result.
TEST(VariantWin32, AByteArrayBecomesATextOfItsRawBytes) {
  const unsigned char bytes[] = {0xD6, 0xD0, 0x00, 0xFF, 'a'};
  // Size 0 covers the branch where the upper bound lies below the lower; the result must be an
  // empty text, not an Empty variant.
  for (const ULONG size : {ULONG{5}, ULONG{0}}) {
    UniqueVariant v;
    v.get()->vt = VT_ARRAY | VT_UI1;
    v.get()->parray = SafeArrayCreateVector(VT_UI1, 0, size);
    ASSERT_NE(v.get()->parray, nullptr);
    void* data = nullptr;
    ASSERT_TRUE(SUCCEEDED(SafeArrayAccessData(v.get()->parray, &data)));
    std::memcpy(data, bytes, size);
    // Unlocked before the conversion takes its own access and before the array is destroyed, which
    // fails while a lock is held.
    SafeArrayUnaccessData(v.get()->parray);
    EXPECT_EQ(variant_from_com(*v.get()), rt::Variant(std::string(reinterpret_cast<const char*>(bytes), size)));
  }
  // Arrays of anything else have no text.
  UniqueVariant longs;
  // The shape is right, one dimension, but the tag matches neither byte-array case, so the default
  // branch answers.
  longs.get()->vt = VT_ARRAY | VT_I4;
  longs.get()->parray = SafeArrayCreateVector(VT_I4, 0, 2);
  EXPECT_TRUE(variant_from_com(*longs.get()).is_empty());
}

// A single VARIANT is reused for all the values. As com_from_variant initialises it without
// releasing anything, it has to be empty before each call.
TEST(VariantWin32, CoreValuesBecomeVariants) {
  UniqueVariant v;
  com_from_variant(rt::Variant(true), *v.put());
  EXPECT_EQ(v.get()->vt, VT_BOOL);
  // VARIANT_TRUE is -1 in a 16-bit field, so storing a C++ true as 1 would fail here.
  EXPECT_EQ(v.get()->boolVal, VARIANT_TRUE);
  com_from_variant(rt::Variant(false), *v.put());
  EXPECT_EQ(v.get()->boolVal, VARIANT_FALSE);
  com_from_variant(rt::Variant(std::int32_t{-7}), *v.put());
  EXPECT_EQ(v.get()->vt, VT_I4);
  EXPECT_EQ(v.get()->lVal, -7);
  com_from_variant(rt::Variant(2.75), *v.put());
  EXPECT_EQ(v.get()->vt, VT_R8);
  EXPECT_EQ(v.get()->dblVal, 2.75);
  com_from_variant(rt::Null{}, *v.put());
  EXPECT_EQ(v.get()->vt, VT_NULL);
  // Follows the Null case on purpose of the tag: VT_EMPTY must replace VT_NULL, not merely be left
  // from the start.
  com_from_variant(rt::Variant(), *v.put());
  EXPECT_EQ(v.get()->vt, VT_EMPTY);
  // Texts are code page 936 bytes, whatever the machine's ANSI code page; a NUL stays.
  const std::string text = std::string("拦截") + '\0' + "x";
  com_from_variant(rt::Variant(text), *v.put());
  ASSERT_EQ(v.get()->vt, VT_BSTR);
  // Two Chinese characters, the NUL and "x" make four UTF-16 units. The escape \0 ends before the
  // "x", so the literal holds the same four.
  EXPECT_EQ(std::wstring(v.get()->bstrVal, SysStringLen(v.get()->bstrVal)), std::wstring(L"拦截\0x", 4));
  EXPECT_EQ(variant_from_com(*v.get()), rt::Variant(text));
}

TEST(VariantWin32, ObjectsCrossAsTheirOwnIDispatch) {
  // Declared first, so it is destroyed last, after everything below that holds a COM reference.
  ComApartment com;
  auto target = testing::TestDispatch::make();
  {
    // The braces around this part end the lives of the object, the variants and their references
    // before the count is checked.
    const rt::Object object = object_from_dispatch(ComPtr<IDispatch>::share(target.get()));
    UniqueVariant v;
    com_from_variant(object, *v.put());
    ASSERT_EQ(v.get()->vt, VT_DISPATCH);
    // The same pointer must come out, which shows that the object is unwrapped and not wrapped in
    // a second IDispatch.
    EXPECT_EQ(v.get()->pdispVal, static_cast<IDispatch*>(target.get()));
    const rt::Variant back = variant_from_com(*v.get());
    ASSERT_EQ(back.kind(), Kind::Object);
    EXPECT_EQ(dispatch_of(back.to_object()), static_cast<IDispatch*>(target.get()));
    // An interface given as IUnknown is asked for its IDispatch.
    UniqueVariant unknown;
    unknown.get()->vt = VT_UNKNOWN;
    // The detached reference passes to the VARIANT, which then owns it like any VT_UNKNOWN value.
    unknown.get()->punkVal = ComPtr<IUnknown>::share(target.get()).detach();
    // The temporary variant lives until the end of this full expression, so the borrowed pointer
    // is still valid when compared.
    EXPECT_EQ(dispatch_of(variant_from_com(*unknown.get()).to_object()), static_cast<IDispatch*>(target.get()));
  }
  // Every reference taken on the way was given back.
  EXPECT_EQ(target->references(), 1u);
  // An object that is not over COM has no IDispatch to give.
  UniqueVariant none;
  // Here dispatch_of answers null, and com_from_variant returns before it sets a tag.
  com_from_variant(rt::Object(), *none.put());
  EXPECT_EQ(none.get()->vt, VT_EMPTY);
}

}  // namespace
}  // namespace w32
