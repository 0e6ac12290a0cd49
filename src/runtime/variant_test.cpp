#include "runtime/variant.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/text.h"

namespace {

// A late-bound object with properties kept by lower-cased name and a settable default.
class PropertyBag : public rt::ObjectImpl {
 public:
  rt::Variant get(std::string_view member, const std::vector<rt::Variant>& args) override {
    if (rt::equals_ignore_case(member, "item") && !args.empty()) return "item " + args[0].to_text();
    auto it = m_values.find(rt::ascii_lower(member));
    return it == m_values.end() ? rt::Variant{} : it->second;
  }
  bool put(std::string_view member, const rt::Variant& value) override {
    m_values[rt::ascii_lower(member)] = value;
    return true;
  }
  rt::Variant call(std::string_view member, const std::vector<rt::Variant>& args) override {
    ++calls;
    return get(member, args);
  }
  rt::Variant default_value() override { return get("value", {}); }

  int calls = 0;

 private:
  std::map<std::string, rt::Variant> m_values;
};

TEST(Variant, ConvertsAsTheRuntimeDoes) {
  struct Case {
    rt::Variant value;
    std::string text;
    double number;
    std::int32_t integer;
    bool truth;
  };
  const std::vector<Case> cases = {
      {rt::Variant{}, "", 0, 0, false},
      {rt::Null{}, "", 0, 0, false},
      {true, "-1", -1, -1, true},
      {false, "0", 0, 0, false},
      {std::int32_t{42}, "42", 42, 42, true},
      {2.5, "2.5", 2.5, 2, true},
      {-2.5, "-2.5", -2.5, -2, true},   // truncated toward zero, as stored back
      {0.1 + 0.2, "0.3", 0.1 + 0.2, 0, true},   // 15 significant digits
      {1.0 / 3.0, "0.333333333333333", 1.0 / 3.0, 0, true},
      {3.0, "3", 3, 3, true},
      {-0.0, "0", 0, 0, false},
      {1e20, "1E+20", 1e20, 2147483647, true},
      {1e-7, "1E-07", 1e-7, 0, true},
      {"2500.9", "2500.9", 2500.9, 2500, true},
      {"abc", "abc", 0, 0, false},
      {"", "", 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.to_text(), c.text) << c.text;
    EXPECT_EQ(rt::Variant(c.value).to_text(), c.text) << "of a temporary: " << c.text;
    EXPECT_DOUBLE_EQ(c.value.to_double(), c.number) << c.text;
    EXPECT_EQ(c.value.to_int(), c.integer) << c.text;
    EXPECT_EQ(c.value.to_bool(), c.truth) << c.text;
  }
}

TEST(Variant, KnowsItsKind) {
  EXPECT_EQ(rt::Variant{}.kind(), rt::Variant::Kind::Empty);
  EXPECT_EQ(rt::Variant(rt::Null{}).kind(), rt::Variant::Kind::Null);
  EXPECT_EQ(rt::Variant(true).kind(), rt::Variant::Kind::Bool);
  EXPECT_EQ(rt::Variant(7).kind(), rt::Variant::Kind::Int);
  EXPECT_EQ(rt::Variant("x").kind(), rt::Variant::Kind::Text);
  EXPECT_EQ(rt::Variant(rt::Object{}).kind(), rt::Variant::Kind::Object);
  EXPECT_TRUE(rt::Variant(7).to_object().empty());
}

TEST(Object, AnEmptyHolderReadsEmptyAndDoesNothing) {
  const rt::Object none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.get("anything").is_empty());
  EXPECT_TRUE(none.get("item", {1}).is_empty());
  EXPECT_TRUE(none.call("click").is_empty());
  EXPECT_FALSE(none.put("value", "x"));
  EXPECT_EQ(rt::Variant(none).to_text(), "");
  rt::Variant answer("untouched");
  EXPECT_FALSE(none.try_call("submit", {}, &answer)) << "no object, so no call succeeded";
  EXPECT_EQ(answer.to_text(), "untouched");
}

TEST(Object, ACheckedCallHandsOnTheObjectsOutcomeAndAnswer) {
  auto bag = std::make_shared<PropertyBag>();
  const rt::Object o(bag);
  o.put("value", "v");
  rt::Variant answer;
  // An object that cannot fail a call answers through the default: the call is made once.
  EXPECT_TRUE(o.try_call("value", {}, &answer));
  EXPECT_EQ(answer.to_text(), "v");
  EXPECT_TRUE(o.try_call("item", {std::int32_t{3}}));
  EXPECT_EQ(bag->calls, 2);
}

TEST(Object, CopiesShareTheObjectAndItsTextIsTheDefaultValue) {
  auto bag = std::make_shared<PropertyBag>();
  const rt::Object a(bag);
  rt::Object b = a;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b.put("Value", "12abc"));
  EXPECT_EQ(a.get("VALUE").to_text(), "12abc");
  EXPECT_EQ(rt::Variant(a).to_text(), "12abc");
  EXPECT_EQ(rt::Variant(a).to_int(), 12);
  EXPECT_EQ(a.get("item", {3}).to_text(), "item 3");
  EXPECT_EQ(a.call("item", {4}).to_text(), "item 4");
  EXPECT_EQ(bag->calls, 1);
  b.release();
  EXPECT_TRUE(b.empty());
  EXPECT_FALSE(a.empty());
}

TEST(Object, ADefaultValueThatIsAnObjectIsNotFollowed) {
  auto bag = std::make_shared<PropertyBag>();
  const rt::Object self(bag);
  self.put("value", self);  // a cycle: the default value is the object itself
  EXPECT_EQ(rt::Variant(self).to_text(), "");
  EXPECT_EQ(rt::Variant(self).to_double(), 0.0);
  self.put("value", rt::Variant{});  // break the cycle so the object is freed
}

}  // namespace
