// The process services' contract: a program started by its full path shows in the list
// under its file name, and ending it by name (ignoring case) ends it and only it.
#include <gtest/gtest.h>

#include <algorithm>

#include "contract/backends.h"
#include "runtime/text.h"

namespace contract {
namespace {

class ProcessesContract : public testing::TestWithParam<Backend<ProcessesFixture>> {
 protected:
  void SetUp() override {
    fixture = GetParam().make();
    ASSERT_FALSE(fixture->program().empty()) << "no program to start";
    name = fixture->program().substr(fixture->program().find_last_of("\\/") + 1);
  }

  int running() {
    const auto names = fixture->processes().list();
    if (!names) return -1;
    return static_cast<int>(std::count(names->begin(), names->end(), name));
  }

  // Real processes take a moment to start and to go.
  bool eventually(int count) {
    for (int i = 0; i < fixture->tries(); ++i) {
      if (running() == count) return true;
      fixture->pause();
    }
    return running() == count;
  }

  std::unique_ptr<ProcessesFixture> fixture;
  std::string name;
};

TEST_P(ProcessesContract, AStartedProgramRunsUntilItIsEndedByName) {
  ASSERT_EQ(running(), 0);
  ASSERT_TRUE(fixture->processes().start(fixture->program()));
  ASSERT_TRUE(eventually(1));
  // A name that is only part of the program's does not end it.
  EXPECT_EQ(fixture->processes().end_by_name(name.substr(0, name.size() - 4)), 0);
  EXPECT_EQ(fixture->processes().end_by_name(name + "x"), 0);
  EXPECT_EQ(running(), 1);
  EXPECT_EQ(fixture->processes().end_by_name(rt::ascii_upper(name)), 1);
  EXPECT_TRUE(eventually(0));
  EXPECT_EQ(fixture->processes().end_by_name(name), 0);
}

TEST_P(ProcessesContract, EveryProcessOfTheNameIsEnded) {
  ASSERT_TRUE(fixture->processes().start(fixture->program()));
  ASSERT_TRUE(fixture->processes().start(fixture->program()));
  ASSERT_TRUE(eventually(2));
  EXPECT_EQ(fixture->processes().end_by_name(name), 2);
  EXPECT_TRUE(eventually(0));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, ProcessesContract, testing::ValuesIn(processes_backends()), BackendName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProcessesContract);

}  // namespace contract
