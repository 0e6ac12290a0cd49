#include "platform/posix/files_posix.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/posix/test_folder_posix.h"
#include "platform/posix/wildcard_posix.h"

namespace px {
namespace {

using Status = rt::FileSystem::ReadStatus;

bool on_disk(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

std::string disk_contents(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> names(const std::vector<rt::FileSystem::FindEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FilesPosix, BothSeparatorsNameTheSameFile) {
  struct Case {
    const char* folder;
    const char* written;
    const char* read;
  };
  const Case cases[] = {
      {"a", "a\\one.txt", "a/one.txt"},
      {"b", "b/two.txt", "b\\two.txt"},
      {"c\\d", "c/d\\three.txt", "c\\d/three.txt"},
  };
  TestFolder t;
  FilesPosix files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string top = std::string(c.folder).substr(0, 1);
    files.create_folder(t.at(top));
    ASSERT_TRUE(files.create_folder(t.at(c.folder)));
    ASSERT_TRUE(files.write_file(t.at(c.written), c.read));
    const auto got = files.read_file(t.at(c.read));
    EXPECT_EQ(got.status, Status::Ok);
    EXPECT_EQ(got.bytes, c.read);
    std::string slashed = c.written;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    EXPECT_TRUE(on_disk(t.native() + "/" + slashed));
  }
}

// Chinese names reach the disk in UTF-8 and come back from a listing in code page 936.
// "誠" has the byte of "\" as its trail byte, which must not split the name.
TEST(FilesPosix, ChineseNamesAreUtf8OnDisk) {
  TestFolder t;
  FilesPosix files;
  ASSERT_TRUE(files.create_folder(t.at("数据")));
  ASSERT_TRUE(files.write_file(t.at("数据\\屏蔽日志.txt"), "x"));
  ASSERT_TRUE(files.write_file(t.at("数据\\誠.txt"), "y"));
  ASSERT_EQ(std::string("誠").substr(1), "\\");  // GBK bytes, as the core holds them

  EXPECT_TRUE(on_disk(t.native() + "/" + utf8(u8"数据/屏蔽日志.txt")));
  EXPECT_TRUE(on_disk(t.native() + "/" + utf8(u8"数据/誠.txt")));
  EXPECT_EQ(files.read_all(t.at("数据/誠.txt")), "y");
  EXPECT_EQ(names(files.find_files(t.at("数据"), "*")), (std::vector<std::string>{"屏蔽日志.txt", "誠.txt"}));
}

TEST(FilesPosix, ReadTellsMissingFromError) {
  TestFolder t;
  FilesPosix files;
  ASSERT_TRUE(files.write_file(t.at("file"), "x"));
  ASSERT_TRUE(files.create_folder(t.at("folder")));
  struct Case {
    const char* path;
    Status status;
  };
  const Case cases[] = {
      {"none", Status::Missing},           // no such file
      {"gone\\none", Status::Missing},     // no such folder
      {"file\\child", Status::Missing},    // a file taken as a folder
      {"folder", Status::Error},           // a folder cannot be read as a file
      {"file", Status::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto got = files.read_file(t.at(c.path));
    EXPECT_EQ(got.status, c.status);
    if (c.status != Status::Ok) {
      EXPECT_TRUE(got.bytes.empty());
    }
  }
  // A code page 936 text cut inside a double-byte character names no file.
  EXPECT_EQ(files.read_file(t.at("\xCA")).status, Status::Error);
}

TEST(FilesPosix, ReadOfAFileWithoutPermissionIsAnError) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  TestFolder t;
  FilesPosix files;
  ASSERT_TRUE(files.write_file(t.at("secret"), "x"));
  ASSERT_EQ(::chmod(t.native("secret").c_str(), 0), 0);
  EXPECT_EQ(files.read_file(t.at("secret")).status, Status::Error);
}

TEST(FilesPosix, WriteReplacesAtomicallyAndLeavesNoTemporary) {
  TestFolder t;
  FilesPosix files;
  const std::string bytes("a\0b\r\n\xFF", 6);
  ASSERT_TRUE(files.write_file(t.at("f.ini"), "old contents that are longer"));
  ASSERT_TRUE(files.write_file(t.at("f.ini"), bytes));
  EXPECT_EQ(disk_contents(t.native("f.ini")), bytes);
  ASSERT_TRUE(files.write_file(t.at("empty"), ""));
  EXPECT_EQ(files.file_length(t.at("empty")), 0);
  // Writing over a folder fails, keeps the folder and cleans up after itself.
  ASSERT_TRUE(files.create_folder(t.at("dir")));
  EXPECT_FALSE(files.write_file(t.at("dir"), "x"));
  EXPECT_TRUE(files.is_folder(t.at("dir")));
  EXPECT_EQ(names(files.find_files(t.path(), "*")), (std::vector<std::string>{"dir", "empty", "f.ini"}));
}

mode_t mode_of(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777;
}

TEST(FilesPosix, AReplacedFileKeepsItsPermissions) {
  TestFolder t;
  FilesPosix files;
  const mode_t umask_now = ::umask(0);
  ::umask(umask_now);
  ASSERT_TRUE(files.write_file(t.at("new.ini"), "1"));
  EXPECT_EQ(mode_of(t.native("new.ini")), 0666 & ~umask_now);  // as a plain create
  for (const mode_t mode : {0600, 0640, 0604}) {
    ASSERT_EQ(::chmod(t.native("new.ini").c_str(), mode), 0);
    ASSERT_TRUE(files.write_file(t.at("new.ini"), "2"));
    EXPECT_EQ(mode_of(t.native("new.ini")), mode);
  }
  ASSERT_TRUE(files.write_owner_only_file(t.at("secret.dat"), "1"));
  EXPECT_EQ(mode_of(t.native("secret.dat")), 0600u);
  ASSERT_EQ(::chmod(t.native("secret.dat").c_str(), 0640), 0);
  ASSERT_TRUE(files.write_owner_only_file(t.at("secret.dat"), "2"));
  EXPECT_EQ(mode_of(t.native("secret.dat")), 0640u);
  EXPECT_EQ(files.read_all(t.at("secret.dat")), "2");
}

// A process that has ended and been reaped: its id runs nothing (until it is reused).
pid_t ended_process() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

std::vector<std::string> temporaries_of(const std::string& native_folder, pid_t pid) {
  std::vector<std::string> found;
  const std::string prefix = ".tavrin-" + std::to_string(pid) + "-";
  DIR* dir = ::opendir(native_folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* e = ::readdir(dir)) {
    if (std::string_view(e->d_name).starts_with(prefix)) found.push_back(e->d_name);
  }
  ::closedir(dir);
  return found;
}

// A writer killed in the middle of its write leaves its temporary file, as large as what
// it had written; the next write in the folder removes it, and only it.
TEST(FilesPosix, TheNextWriteRemovesWhatAKilledWriterLeft) {
  TestFolder t;
  FilesPosix files;
  pid_t killed = 0;
  for (int attempt = 0; attempt < 5 && killed == 0; ++attempt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FilesPosix writer;
      writer.write_file(t.at("big.bin"), std::string(std::size_t{64} << 20, 'x'));
      ::_exit(0);
    }
    // Killed as soon as its temporary file shows, long before 64 MiB are on the disk.
    for (int poll = 0; poll < 20000 && temporaries_of(t.native(), child).empty(); ++poll) ::usleep(50);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (!temporaries_of(t.native(), child).empty()) killed = child;  // else it finished first
    files.delete_file(t.at("big.bin"));
  }
  ASSERT_NE(killed, 0) << "no writer could be killed in the middle of its write";
  ASSERT_FALSE(files.exists(t.at("big.bin")));

  // Beside it: a file of a writer that still runs, one of a writer that has ended, and
  // names that only look alike.
  const pid_t live = ::fork();
  if (live == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string live_name = ".tavrin-" + std::to_string(live) + "-0.tmp";
  const std::string ended_name = ".tavrin-" + std::to_string(ended_process()) + "-0.tmp";
  for (const std::string& name : {live_name, ended_name, std::string(".tavrin-x-0.tmp"), std::string("a.tmp")}) {
    ASSERT_TRUE(files.write_file(t.at(name), "planted"));
  }
  ASSERT_TRUE(files.write_file(t.at("settings.ini"), "x"));
  EXPECT_TRUE(temporaries_of(t.native(), killed).empty());
  EXPECT_EQ(names(files.find_files(t.path(), "*")),
            (std::vector<std::string>{live_name, ".tavrin-x-0.tmp", "a.tmp", "settings.ini"}));
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
}

TEST(FilesPosix, WriteDoesNotCreateFolders) {
  TestFolder t;
  FilesPosix files;
  EXPECT_FALSE(files.write_file(t.at("missing\\f.txt"), "x"));
  EXPECT_FALSE(files.exists(t.at("missing")));
  EXPECT_TRUE(files.find_files(t.path(), "*").empty());
}

TEST(FilesPosix, AppendCreatesThenExtends) {
  TestFolder t;
  FilesPosix files;
  EXPECT_EQ(files.file_length(t.at("up.dat")), -1);
  ASSERT_TRUE(files.append_file(t.at("up.dat"), "abc"));
  ASSERT_TRUE(files.append_file(t.at("up.dat"), std::string(20480, 'z')));
  EXPECT_EQ(files.file_length(t.at("up.dat")), 3 + 20480);
  EXPECT_EQ(files.read_all(t.at("up.dat")).substr(0, 4), "abcz");
  EXPECT_FALSE(files.append_file(t.at("missing\\up.dat"), "abc"));
}

TEST(FilesPosix, ExistsFolderAndDelete) {
  TestFolder t;
  FilesPosix files;
  ASSERT_TRUE(files.write_file(t.at("f"), "x"));
  ASSERT_TRUE(files.create_folder(t.at("d")));
  EXPECT_TRUE(files.create_folder(t.at("d")));             // already there
  EXPECT_FALSE(files.create_folder(t.at("x\\y")));         // one level only
  EXPECT_FALSE(files.create_folder(t.at("f")));            // a file is in the way
  EXPECT_TRUE(files.exists(t.at("f")) && !files.is_folder(t.at("f")));
  EXPECT_TRUE(files.exists(t.at("d")) && files.is_folder(t.at("d")));
  EXPECT_FALSE(files.exists(t.at("none")) || files.is_folder(t.at("none")));
  EXPECT_EQ(files.file_length(t.at("d")), -1);

  EXPECT_FALSE(files.delete_file(t.at("d")));  // not a file
  EXPECT_TRUE(files.is_folder(t.at("d")));
  EXPECT_TRUE(files.delete_file(t.at("f")));
  EXPECT_FALSE(files.delete_file(t.at("f")));
  EXPECT_FALSE(files.exists(t.at("f")));

  EXPECT_TRUE(files.set_hidden(t.at("d"), true));
  EXPECT_FALSE(files.set_hidden(t.at("none"), true));
}

// A link inside the folder leads out of it; deleting the folder must remove the link and
// leave what it points to alone.
TEST(FilesPosix, DeleteFolderRemovesLinksWithoutFollowing) {
  TestFolder t;
  FilesPosix files;
  ASSERT_TRUE(files.create_folder(t.at("outside")));
  ASSERT_TRUE(files.write_file(t.at("outside\\keep.txt"), "keep"));
  ASSERT_TRUE(files.create_folder(t.at("doomed")));
  ASSERT_TRUE(files.create_folder(t.at("doomed\\sub")));
  ASSERT_TRUE(files.write_file(t.at("doomed\\sub\\f.txt"), "x"));
  ASSERT_EQ(::symlink(t.native("outside").c_str(), t.native("doomed/sub/link").c_str()), 0);
  ASSERT_EQ(::symlink(t.native("outside/keep.txt").c_str(), t.native("doomed/file_link").c_str()), 0);
  ASSERT_EQ(::symlink(t.native("outside").c_str(), t.native("top_link").c_str()), 0);

  EXPECT_TRUE(files.delete_folder(t.at("doomed")));
  EXPECT_FALSE(on_disk(t.native("doomed")));
  EXPECT_EQ(files.read_all(t.at("outside\\keep.txt")), "keep");

  // Given a link itself, only the link goes.
  EXPECT_TRUE(files.delete_folder(t.at("top_link")));
  EXPECT_FALSE(on_disk(t.native("top_link")));
  EXPECT_EQ(files.read_all(t.at("outside\\keep.txt")), "keep");

  EXPECT_FALSE(files.delete_folder(t.at("doomed")));  // nothing left to delete
  EXPECT_FALSE(files.delete_folder(t.at("outside\\keep.txt")));
  EXPECT_TRUE(files.exists(t.at("outside\\keep.txt")));
}

TEST(Wildcard, Patterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool fits;
  };
  const Case cases[] = {
      {"*.txt", "2010年12月22日9时5分7秒.txt", true},
      {"*.txt", "LOG.TXT", true},
      {"*.TXT", "log.txt", true},
      {"*.txt", "log.txt.bak", false},
      {"*.txt", "logtxt", false},
      {"*", "", true},
      {"*", "anything", true},
      {"*.*", "README", true},  // Windows lets ".*" stand for no extension
      {"a.*", "a", true},
      {"a.*", "ab", false},
      {"?.ini", "a.ini", true},
      {"?.ini", "ab.ini", false},
      {"?.ini", "数.ini", true},  // a double-byte character is one character
      {"??.ini", "数.ini", false},
      {"数*", "数据", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"up.dat", "UP.DAT", true},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.fits);
  }
  // Letters are folded only outside double-byte characters: "鍭" and "鎍" differ only in
  // a trail byte that looks like "A" against "a".
  ASSERT_EQ(std::string("鍭"), "\xE6\x41");
  ASSERT_EQ(std::string("鎍"), "\xE6\x61");
  EXPECT_FALSE(wildcard_match("鍭", "鎍"));
}

TEST(FilesPosix, FindFilesListsMatchingEntries) {
  TestFolder t;
  FilesPosix files;
  ASSERT_TRUE(files.create_folder(t.at("data")));
  ASSERT_TRUE(files.write_file(t.at("data\\a.txt"), "1"));
  ASSERT_TRUE(files.write_file(t.at("data\\B.TXT"), "2"));
  ASSERT_TRUE(files.write_file(t.at("data\\c.ini"), "3"));
  ASSERT_TRUE(files.create_folder(t.at("data\\sub.txt")));

  const auto found = files.find_files(t.at("data"), "*.txt");
  EXPECT_EQ(names(found), (std::vector<std::string>{"B.TXT", "a.txt", "sub.txt"}));
  for (const auto& e : found) EXPECT_EQ(e.is_folder, e.name == "sub.txt") << e.name;
  EXPECT_EQ(names(files.find_files(t.at("data/"), "*")).size(), 4u);
  EXPECT_TRUE(files.find_files(t.at("missing"), "*").empty());
}

// No Windows file name holds "\", and in a core path it separates folders: a name such as
// "..\victim.txt" made on Linux inside data would name a file outside it.
TEST(FilesPosix, NamesHoldingABackslashAreNotListed) {
  TestFolder t;
  FilesPosix files;
  ASSERT_TRUE(files.create_folder(t.at("data")));
  ASSERT_TRUE(files.write_file(t.at("victim.txt"), "keep"));
  ASSERT_TRUE(files.write_file(t.at("data\\log.txt"), "1"));
  ASSERT_TRUE(files.write_file(t.at("data\\誠.txt"), "2"));  // its trail byte is the byte of "\"
  const std::string planted = t.native("data") + "/..\\victim.txt";
  const int fd = ::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  ::close(fd);

  EXPECT_EQ(names(files.find_files(t.at("data"), "*.txt")), (std::vector<std::string>{"log.txt", "誠.txt"}));
  // What the listing would have handed on reaches outside the folder.
  EXPECT_EQ(files.read_all(t.at("data\\..\\victim.txt")), "keep");
}

TEST(NativeFolders, ExecutableAndTemporaryFolders) {
  FilesPosix files;
  const std::string exe = rt::executable_folder();
  ASSERT_FALSE(exe.empty());
  EXPECT_NE(exe.back(), '/');
  EXPECT_TRUE(files.exists(exe + "\\posix_tests"));

  const std::string a = rt::make_temporary_folder();
  const std::string b = rt::make_temporary_folder();
  EXPECT_NE(a, b);
  EXPECT_TRUE(files.is_folder(a) && files.is_folder(b));
  EXPECT_TRUE(files.find_files(a, "*").empty());
  EXPECT_TRUE(files.delete_folder(a) && files.delete_folder(b));
}

TEST(NativeFolders, TemporaryFolderHonoursTmpdir) {
  TestFolder base;
  const char* old = ::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", (base.native() + "/").c_str(), 1);
  const std::string made = rt::make_temporary_folder();
  if (old) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  EXPECT_EQ(made.rfind(base.path() + "/", 0), 0u) << made;
  EXPECT_TRUE(FilesPosix().is_folder(made));
}

}  // namespace
}  // namespace px
