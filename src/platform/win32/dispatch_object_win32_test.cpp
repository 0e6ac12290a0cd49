#include "platform/win32/dispatch_object_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/com_apartment_win32.h"
#include "platform/win32/test_dispatch_win32.h"
#include "platform/win32/variant_win32.h"

namespace w32 {
namespace {

using testing::TestDispatch;

// An object whose member "item" answers its arguments joined as text, whose "value" can be
// written, whose "fail" raises an exception with texts to free, and whose default
// member answers "default".
class DispatchObjectTest : public ::testing::Test {
 protected:
  DispatchObjectTest() : m_target(TestDispatch::make()) {
    m_target->add(L"Item", [this](WORD, const std::vector<const VARIANT*>& args, VARIANT* result) {
      std::string joined;
      for (const VARIANT* a : args) joined += variant_from_com(*a).to_text() + "|";
      if (result != nullptr) com_from_variant(rt::Variant(joined), *result);
      return S_OK;
    });
    m_target->add(L"value", [this](WORD flags, const std::vector<const VARIANT*>& args, VARIANT* result) {
      if ((flags & DISPATCH_PROPERTYPUT) != 0) {
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        m_written = variant_from_com(*args[0]);
      } else if (result != nullptr) {
        com_from_variant(m_written, *result);
      }
      return S_OK;
    });
    m_target->add(L"fail", [](WORD, const std::vector<const VARIANT*>&, VARIANT*) { return DISP_E_EXCEPTION; });
    m_target->add_text(L"", L"default");
    m_object = object_from_dispatch(ComPtr<IDispatch>::share(m_target.get()));
  }

  ComApartment m_com;
  ComPtr<TestDispatch> m_target;
  rt::Variant m_written;
  rt::Object m_object;
};

TEST_F(DispatchObjectTest, ReadsWritesAndCallsWithTheFlagsLateBindingUses) {
  // Names ignore case; arguments arrive in the caller's order.
  EXPECT_EQ(m_object.get("ITEM", {std::int32_t{1}, "二"}).to_text(), "1|二|");
  EXPECT_EQ(m_target->last_flags(), DISPATCH_PROPERTYGET | DISPATCH_METHOD);
  EXPECT_EQ(m_object.get("item").to_text(), "");
  EXPECT_EQ(m_object.call("item", {true, 2.5}).to_text(), "-1|2.5|");
  EXPECT_EQ(m_target->last_flags(), DISPATCH_METHOD);

  EXPECT_TRUE(m_object.put("Value", "写入"));
  EXPECT_EQ(m_target->last_flags(), DISPATCH_PROPERTYPUT);
  EXPECT_EQ(m_target->last_named_argument(), DISPID_PROPERTYPUT);
  EXPECT_EQ(m_written, rt::Variant("写入"));
  EXPECT_EQ(m_object.get("value"), rt::Variant("写入"));

  EXPECT_EQ(m_object.default_value(), rt::Variant("default"));
  EXPECT_EQ(rt::Variant(m_object).to_text(), "default");
}

TEST_F(DispatchObjectTest, FailuresGiveEmptyValues) {
  EXPECT_TRUE(m_object.get("missing").is_empty());
  EXPECT_TRUE(m_object.call("missing", {"x"}).is_empty());
  EXPECT_FALSE(m_object.put("missing", std::int32_t{1}));
  EXPECT_TRUE(m_object.get("fail").is_empty());
  EXPECT_TRUE(m_object.call("fail").is_empty());
  EXPECT_FALSE(m_object.put("fail", std::int32_t{1}));
  EXPECT_TRUE(m_object.get("").is_empty());
  // A name that is not code page 936 names nothing.
  EXPECT_TRUE(m_object.get("\x81").is_empty());
  // An object without a default member has no text.
  auto bare = TestDispatch::make();
  EXPECT_TRUE(object_from_dispatch(ComPtr<IDispatch>::share(bare.get())).default_value().is_empty());
  EXPECT_TRUE(object_from_dispatch(nullptr).empty());
}

TEST_F(DispatchObjectTest, ACheckedCallReportsTheObjectsOutcome) {
  m_target->add(L"refuse", [](WORD, const std::vector<const VARIANT*>&, VARIANT*) { return E_ACCESSDENIED; });
  rt::Variant answer;
  EXPECT_TRUE(m_object.try_call("item", {"a"}, &answer));
  EXPECT_EQ(answer.to_text(), "a|");
  EXPECT_EQ(m_target->last_flags(), DISPATCH_METHOD);
  // A failed HRESULT, an exception and an unknown member are each a failed call.
  for (const char* failing : {"refuse", "fail", "missing"}) {
    answer = rt::Variant("stale");
    EXPECT_FALSE(m_object.try_call(failing, {}, &answer)) << failing;
    EXPECT_TRUE(answer.is_empty()) << failing;
  }
}

TEST_F(DispatchObjectTest, ObjectsAnsweredAndPassedKeepTheirReferencesBalanced) {
  auto child = TestDispatch::make();
  child->add_text(L"name", L"子");
  m_target->add_object(L"child", ComPtr<IDispatch>::share(child.get()));
  {
    const rt::Object got = m_object.get("child").to_object();
    EXPECT_EQ(got.get("name").to_text(), "子");
    // Handed back, the object is the very same IDispatch.
    EXPECT_TRUE(m_object.put("value", got));
    EXPECT_EQ(dispatch_of(m_written.to_object()), static_cast<IDispatch*>(child.get()));
    m_written = rt::Variant();
  }
  // What stays is the test's own reference and the parent's.
  EXPECT_EQ(child->references(), 2u);
  m_object.release();
  EXPECT_EQ(m_target->references(), 1u);
}

}  // namespace
}  // namespace w32
