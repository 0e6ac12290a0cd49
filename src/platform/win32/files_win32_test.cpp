#include "platform/win32/files_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/wide_text.h"
#include "runtime/native.h"

namespace w32 {
namespace {

TEST(FilesWin32, DeletingAFolderRemovesLinksWithoutEnteringThem) {
  FilesWin32 files;
  const std::string root = rt::make_temporary_folder();
  ASSERT_FALSE(root.empty());
  ASSERT_TRUE(files.create_folder(root + "\\outside"));
  ASSERT_TRUE(files.write_file(root + "\\outside\\keep.txt", "kept"));
  ASSERT_TRUE(files.create_folder(root + "\\tree"));
  ASSERT_TRUE(files.write_file(root + "\\tree\\gone.txt", "gone"));
  const std::wstring link = wide_from_cp936(root + "\\tree\\link");
  const std::wstring target = wide_from_cp936(root + "\\outside");
  // Unprivileged creation needs a developer setting on Windows; without a link the case
  // cannot be shown.
  constexpr DWORD kAllowUnprivileged = 0x2;
  if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kAllowUnprivileged) &&
      !CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
    files.delete_folder(root);
    GTEST_SKIP() << "no directory link could be made here";
  }
  ASSERT_TRUE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_TRUE(files.delete_folder(root + "\\tree"));
  EXPECT_FALSE(files.exists(root + "\\tree"));
  EXPECT_EQ(files.read_all(root + "\\outside\\keep.txt"), "kept");
  EXPECT_TRUE(files.delete_folder(root));
}

TEST(FilesWin32, NamesWithCodePage936CharactersReachTheDisk) {
  FilesWin32 files;
  const std::string root = rt::make_temporary_folder();
  ASSERT_TRUE(files.write_file(root + "/屏蔽日志.txt", "日志"));
  // The name on the disk is the UTF-16 of the characters, not their bytes.
  const std::wstring wide = wide_from_cp936(root) + L"\\\u5C4F\u853D\u65E5\u5FD7.txt";
  EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  const auto found = files.find_files(root, "*.TXT");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "屏蔽日志.txt");
  EXPECT_TRUE(files.delete_folder(root));
}

TEST(FilesWin32, AWriteWhoseFlushFailsReplacesNothing) {
  FilesWin32 files;
  const std::string root = rt::make_temporary_folder();
  ASSERT_TRUE(files.write_file(root + "\\up.dat", "old"));
  int flushes = 0;
  files.set_flush_for_testing([&](void*) {
    ++flushes;
    return false;
  });
  EXPECT_FALSE(files.write_file(root + "\\up.dat", "new"));
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(files.read_all(root + "\\up.dat"), "old");
  EXPECT_EQ(files.find_files(root, "*").size(), 1u);  // the temporary file is gone
  files.set_flush_for_testing({});
  EXPECT_TRUE(files.write_file(root + "\\up.dat", "new"));
  EXPECT_EQ(files.read_all(root + "\\up.dat"), "new");
  EXPECT_TRUE(files.delete_folder(root));
}

}  // namespace
}  // namespace w32
