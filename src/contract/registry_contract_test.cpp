// The registry's contract: values under the current user, names compared ignoring case
// and kept as created, texts of code page 936.
#include <gtest/gtest.h>

#include <algorithm>

#include "contract/backends.h"
#include "runtime/text.h"

namespace contract {
namespace {

class RegistryContract : public testing::TestWithParam<Backend<RegistryFixture>> {
 protected:
  void SetUp() override { fixture = GetParam().make(); }
  rt::Registry& registry() { return fixture->registry(); }
  std::string key(std::string_view below) const { return fixture->root() + "\\" + std::string(below); }

  std::unique_ptr<RegistryFixture> fixture;
};

TEST_P(RegistryContract, WritesCreateTheKeyAndReadBackTheText) {
  const std::string k = key("Authorize\\peizi");
  EXPECT_FALSE(registry().exists(k, "use"));
  EXPECT_EQ(registry().read(k, "use"), "");
  ASSERT_TRUE(registry().write(k, "use", "盐值$哈希"));
  EXPECT_TRUE(registry().exists(k, "use"));
  EXPECT_EQ(registry().read(k, "use"), "盐值$哈希");
  ASSERT_TRUE(registry().write(k, "use", ""));
  EXPECT_TRUE(registry().exists(k, "use"));  // an empty text is still a value
  EXPECT_EQ(registry().read(k, "use"), "");
}

TEST_P(RegistryContract, NamesIgnoreCaseAndKeepTheCaseTheyWereCreatedWith) {
  const std::string k = key("Run");
  ASSERT_TRUE(registry().write(k, "Tavrinnet安全软件", "\"C:\\a b\\Tavrins.exe\""));
  EXPECT_EQ(registry().read(rt::ascii_upper(k), "TAVRINNET安全软件"), "\"C:\\a b\\Tavrins.exe\"");
  ASSERT_TRUE(registry().write(k, "tavrinnet安全软件", "second"));
  EXPECT_EQ(registry().value_names(k), (std::vector<std::string>{"Tavrinnet安全软件"}));
  EXPECT_EQ(registry().read(k, "Tavrinnet安全软件"), "second");
}

TEST_P(RegistryContract, ValueNamesListEachValueOnce) {
  const std::string k = key("DisallowRun");
  for (const char* name : {"3", "1", "播放器", "2", "1"}) ASSERT_TRUE(registry().write(k, name, name));
  // Windows lists values in the order they were made, Wine sorts them by name: nothing
  // may depend on the order.
  std::vector<std::string> names = registry().value_names(k);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "播放器"}));
  EXPECT_TRUE(registry().value_names(key("Missing")).empty());
}

TEST_P(RegistryContract, RemovingTakesOnlyThatValue) {
  const std::string k = key("Values");
  ASSERT_TRUE(registry().write(k, "a", "1"));
  ASSERT_TRUE(registry().write(k, "b", "2"));
  EXPECT_TRUE(registry().remove(k, "A"));
  EXPECT_FALSE(registry().exists(k, "a"));
  EXPECT_EQ(registry().read(k, "b"), "2");
  EXPECT_FALSE(registry().remove(k, "a"));
  EXPECT_FALSE(registry().remove(key("Missing"), "a"));
  EXPECT_EQ(registry().value_names(k), (std::vector<std::string>{"b"}));
}

// Policy switches such as Explorer's "DisallowRun" are REG_DWORD values: Explorer reads
// the number, and a text "1" in their place switches nothing on.
TEST_P(RegistryContract, DwordValuesHoldNumbersAndReadAsNoText) {
  const std::string k = key("Policies\\Explorer");
  EXPECT_TRUE(registry().store_readable());
  EXPECT_EQ(registry().read_dword(k, "DisallowRun"), std::nullopt);
  ASSERT_TRUE(registry().write_dword(k, "DisallowRun", 1));
  EXPECT_EQ(registry().read_dword(k, "disallowrun"), 1u);
  EXPECT_TRUE(registry().exists(k, "DisallowRun"));
  EXPECT_EQ(registry().read(k, "DisallowRun"), "");  // not a text value
  EXPECT_EQ(registry().value_names(k), std::vector<std::string>{"DisallowRun"});
  ASSERT_TRUE(registry().write_dword(k, "DisallowRun", 0xFFFFFFFFu));
  EXPECT_EQ(registry().read_dword(k, "DisallowRun"), 0xFFFFFFFFu);

  // A write of the other type replaces the value, under the name it was created with.
  ASSERT_TRUE(registry().write(k, "DISALLOWRUN", "1"));
  EXPECT_EQ(registry().read_dword(k, "DisallowRun"), std::nullopt);
  EXPECT_EQ(registry().read(k, "DisallowRun"), "1");
  ASSERT_TRUE(registry().write_dword(k, "DisallowRun", 0));
  EXPECT_EQ(registry().read_dword(k, "DisallowRun"), 0u);
  EXPECT_EQ(registry().read(k, "DisallowRun"), "");
  EXPECT_EQ(registry().value_names(k), std::vector<std::string>{"DisallowRun"});

  // The key is created by the write, as for text values.
  ASSERT_TRUE(registry().write_dword(key("New\\Key"), "n", 7));
  EXPECT_EQ(registry().read_dword(key("New\\Key"), "n"), 7u);
  EXPECT_TRUE(registry().remove(k, "DisallowRun"));
  EXPECT_FALSE(registry().exists(k, "DisallowRun"));
  EXPECT_EQ(registry().read_dword(k, "DisallowRun"), std::nullopt);
}

// A store file that cannot be understood must not pass for an empty one: the guard
// would then take itself for unconfigured, and a write would replace every value.
TEST_P(RegistryContract, ADamagedStoreSaysSoAndTakesNoChange) {
  const std::string k = key("Authorize\\peizi");
  ASSERT_TRUE(registry().write(k, "use", "stored"));
  ASSERT_TRUE(registry().write_dword(k, "n", 1));
  if (!fixture->damage_store()) GTEST_SKIP() << "no store file of its own to damage";
  EXPECT_FALSE(registry().store_readable());
  EXPECT_EQ(registry().read(k, "use"), "");
  EXPECT_FALSE(registry().exists(k, "use"));
  EXPECT_EQ(registry().read_dword(k, "n"), std::nullopt);
  EXPECT_TRUE(registry().value_names(k).empty());
  EXPECT_FALSE(registry().write(k, "use", "new"));
  EXPECT_FALSE(registry().write_dword(k, "n", 2));
  EXPECT_FALSE(registry().remove(k, "use"));
  EXPECT_FALSE(registry().store_readable());
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, RegistryContract, testing::ValuesIn(registry_backends()), BackendName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegistryContract);

}  // namespace contract
