// The file system's contract on the machine's real files: both separators, "missing"
// told from "could not read", whole-file replacement, one-level folder creation, a
// recursive delete, a file held for appending, and patterns matched by the runtime's rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "contract/backends.h"

namespace contract {
namespace {

class FilesContract : public testing::TestWithParam<Backend<FilesFixture>> {
 protected:
  void SetUp() override {
    fixture = GetParam().make();
    ASSERT_FALSE(fixture->folder().empty());
  }
  rt::FileSystem& files() { return fixture->files(); }
  std::string at(std::string_view relative) const { return fixture->folder() + "\\" + std::string(relative); }

  std::unique_ptr<FilesFixture> fixture;
};

std::vector<std::string> sorted_names(const std::vector<rt::FileSystem::FindEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name + (e.is_folder ? "\\" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(FilesContract, WholeFilesAreWrittenReplacedAndReadBack) {
  const std::string path = at("data.bin");
  EXPECT_EQ(files().read_file(path).status, rt::FileSystem::ReadStatus::Missing);
  EXPECT_EQ(files().file_length(path), -1);
  const std::string bytes("a\0b\r\n\xFF中", 8);
  ASSERT_TRUE(files().write_file(path, bytes));
  const auto read = files().read_file(path);
  EXPECT_EQ(read.status, rt::FileSystem::ReadStatus::Ok);
  EXPECT_EQ(read.bytes, bytes);
  EXPECT_EQ(files().file_length(path), 8);
  ASSERT_TRUE(files().write_file(path, "short"));
  EXPECT_EQ(files().read_all(path), "short");
  ASSERT_TRUE(files().write_file(path, ""));
  EXPECT_EQ(files().read_file(path).status, rt::FileSystem::ReadStatus::Ok);
  EXPECT_EQ(files().file_length(path), 0);
  // Nothing but the file itself is left beside it.
  EXPECT_EQ(sorted_names(files().find_files(fixture->folder(), "*")), (std::vector<std::string>{"data.bin"}));
}

// The system refuses to replace a read-only file; the write fails and leaves it whole.
TEST_P(FilesContract, AReadOnlyFileIsNotReplaced) {
  const std::string path = at("up.dat");
  ASSERT_TRUE(files().write_file(path, "old"));
  ASSERT_TRUE(fixture->make_read_only(path));
  EXPECT_FALSE(files().write_file(path, "new"));
  EXPECT_EQ(files().read_all(path), "old");
  EXPECT_EQ(sorted_names(files().find_files(fixture->folder(), "*")), (std::vector<std::string>{"up.dat"}));
}

TEST_P(FilesContract, BothSeparatorsNameTheSameFile) {
  ASSERT_TRUE(files().create_folder(at("sub")));
  ASSERT_TRUE(files().write_file(fixture->folder() + "/sub/a.txt", "one"));
  EXPECT_EQ(files().read_all(at("sub\\a.txt")), "one");
  EXPECT_TRUE(files().exists(fixture->folder() + "\\sub/a.txt"));
}

TEST_P(FilesContract, WritingMakesNoFolderAndAFolderIsNoFile) {
  EXPECT_FALSE(files().write_file(at("missing\\a.txt"), "x"));
  EXPECT_FALSE(files().exists(at("missing")));
  ASSERT_TRUE(files().create_folder(at("folder")));
  EXPECT_TRUE(files().is_folder(at("folder")));
  EXPECT_TRUE(files().exists(at("folder")));
  EXPECT_EQ(files().read_file(at("folder")).status, rt::FileSystem::ReadStatus::Error);
  EXPECT_FALSE(files().delete_file(at("folder")));
  // One level at a time; an existing folder counts as made.
  EXPECT_FALSE(files().create_folder(at("a\\b")));
  EXPECT_TRUE(files().create_folder(at("folder")));
}

TEST_P(FilesContract, AppendingCreatesAndExtends) {
  const std::string path = at("download.part");
  ASSERT_TRUE(files().append_file(path, "block1"));
  ASSERT_TRUE(files().append_file(path, "block2"));
  EXPECT_EQ(files().read_all(path), "block1block2");
  EXPECT_TRUE(files().delete_file(path));
  EXPECT_FALSE(files().exists(path));
  EXPECT_FALSE(files().delete_file(path));
}

// A download holds its target from the first block to the last: it may be read meanwhile,
// but nobody else may write, replace or delete it.
TEST_P(FilesContract, AFileHeldForAppendingKeepsOtherWritersOut) {
  const std::string path = at("up.dat.zip");
  ASSERT_TRUE(files().write_file(path, "old"));
  std::unique_ptr<rt::AppendFile> held = files().open_for_append(path);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->length(), 3);
  ASSERT_TRUE(held->append("block1"));
  ASSERT_TRUE(held->append(""));
  EXPECT_EQ(held->length(), 9);
  EXPECT_EQ(files().read_file(path).bytes, "oldblock1");
  EXPECT_EQ(files().file_length(path), 9);

  EXPECT_EQ(files().open_for_append(path), nullptr);
  EXPECT_FALSE(files().write_file(path, "replaced"));
  EXPECT_FALSE(files().append_file(path, "more"));
  EXPECT_FALSE(files().delete_file(path));
  ASSERT_TRUE(held->append("block2"));
  EXPECT_EQ(files().read_all(path), "oldblock1block2");

  EXPECT_TRUE(held->close());
  EXPECT_FALSE(held->append("late"));
  EXPECT_TRUE(files().append_file(path, "!"));
  EXPECT_EQ(files().read_all(path), "oldblock1block2!");
  held.reset();
  EXPECT_TRUE(files().delete_file(path));
}

TEST_P(FilesContract, HoldingAFileCreatesItButNeverAFolderOrAFileInOne) {
  {
    std::unique_ptr<rt::AppendFile> held = files().open_for_append(at("new.part"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->length(), 0);
  }  // letting the object go closes the file
  EXPECT_EQ(files().read_file(at("new.part")).status, rt::FileSystem::ReadStatus::Ok);
  EXPECT_TRUE(files().write_file(at("new.part"), "free again"));
  EXPECT_EQ(files().open_for_append(at("missing\\new.part")), nullptr);
  EXPECT_FALSE(files().exists(at("missing")));
  ASSERT_TRUE(files().create_folder(at("folder")));
  EXPECT_EQ(files().open_for_append(at("folder")), nullptr);
  EXPECT_TRUE(files().is_folder(at("folder")));
}

TEST_P(FilesContract, DeletingAFolderTakesEverythingInIt) {
  ASSERT_TRUE(files().create_folder(at("update")));
  ASSERT_TRUE(files().create_folder(at("update\\temp")));
  ASSERT_TRUE(files().write_file(at("update\\temp\\up.dat.zip"), "zip"));
  ASSERT_TRUE(files().write_file(at("update\\版本.txt"), "1"));
  EXPECT_TRUE(files().delete_folder(at("update")));
  EXPECT_FALSE(files().exists(at("update")));
  EXPECT_FALSE(files().delete_folder(at("update")));
}

TEST_P(FilesContract, PatternsFollowTheRuntimesRules) {
  for (const char* name : {"a.txt", "B.TXT", "a.txte", "屏蔽日志.txt", "ab.log", "noext"}) {
    ASSERT_TRUE(files().write_file(at(name), "x"));
  }
  ASSERT_TRUE(files().create_folder(at("dir.txt")));
  EXPECT_EQ(sorted_names(files().find_files(fixture->folder(), "*.txt")),
            (std::vector<std::string>{"B.TXT", "a.txt", "dir.txt\\", "屏蔽日志.txt"}));
  EXPECT_EQ(sorted_names(files().find_files(fixture->folder(), "?.txt")), (std::vector<std::string>{"B.TXT", "a.txt"}));
  EXPECT_EQ(sorted_names(files().find_files(fixture->folder(), "????.txt")),
            (std::vector<std::string>{"屏蔽日志.txt"}));
  EXPECT_EQ(files().find_files(fixture->folder(), "*.*").size(), 7u);  // "noext" too
  EXPECT_TRUE(files().find_files(at("missing"), "*").empty());
}

TEST_P(FilesContract, HidingNeedsAnExistingFile) {
  ASSERT_TRUE(files().write_file(at("hidden.dat"), "x"));
  EXPECT_TRUE(files().set_hidden(at("hidden.dat"), true));
  EXPECT_TRUE(files().exists(at("hidden.dat")));
  EXPECT_TRUE(files().set_hidden(at("hidden.dat"), false));
  EXPECT_FALSE(files().set_hidden(at("missing.dat"), true));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, FilesContract, testing::ValuesIn(files_backends()), BackendName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FilesContract);

}  // namespace contract
