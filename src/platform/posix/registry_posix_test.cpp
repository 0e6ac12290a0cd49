#include "platform/posix/registry_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/test_folder_posix.h"

namespace px {
namespace {

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

TEST(RegistryPosix, NamesCompareIgnoringCaseAndKeepTheirCase) {
  TestFolder t;
  RegistryPosix reg(t.at("registry.ini"));
  ASSERT_TRUE(reg.write(kRun, "Tavrinnet安全软件", "\"C:\\Tavrin\\Tavrins.exe\""));
  ASSERT_TRUE(reg.write("Software\\鍭", "Value", "trail A"));

  struct Case {
    const char* key;
    const char* value;
    const char* text;
  };
  const Case cases[] = {
      {"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN", "TAVRINNET安全软件", "\"C:\\Tavrin\\Tavrins.exe\""},
      {"software\\microsoft\\windows\\currentversion\\run", "tavrinnet安全软件", "\"C:\\Tavrin\\Tavrins.exe\""},
      {"Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Tavrinnet", ""},  // no prefix match
      {"Software\\Microsoft", "Tavrinnet安全软件", ""},                         // not the parent key
      {"software\\鍭", "VALUE", "trail A"},
      {"Software\\鎍", "Value", ""},  // trail bytes are not letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " / " + c.value);
    EXPECT_EQ(reg.read(c.key, c.value), c.text);
    EXPECT_EQ(reg.exists(c.key, c.value), *c.text != '\0');
  }

  // A write through another spelling changes the text and keeps the first spelling.
  ASSERT_TRUE(reg.write("software\\MICROSOFT\\windows\\currentversion\\run", "TAVRINNET安全软件", "new"));
  EXPECT_EQ(reg.value_names(kRun), std::vector<std::string>{"Tavrinnet安全软件"});
  EXPECT_EQ(reg.read(kRun, "Tavrinnet安全软件"), "new");
}

TEST(RegistryPosix, ValuesKeepTheirOrderAndRemoveGoesByName) {
  TestFolder t;
  RegistryPosix reg(t.at("registry.ini"));
  EXPECT_TRUE(reg.value_names("Software\\Tavrin").empty());
  for (const char* name : {"b", "a", "c"}) ASSERT_TRUE(reg.write("Software\\Tavrin", name, name));
  EXPECT_EQ(reg.value_names("software\\tavrin"), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_TRUE(reg.remove("SOFTWARE\\TAVRIN", "A"));
  EXPECT_FALSE(reg.remove("Software\\Tavrin", "a"));  // already gone
  EXPECT_FALSE(reg.remove("Software\\Nothing", "a"));
  EXPECT_EQ(reg.value_names("Software\\Tavrin"), (std::vector<std::string>{"b", "c"}));
  ASSERT_TRUE(reg.write("Software\\Tavrin", "", "default"));  // the key's unnamed value
  EXPECT_EQ(reg.read("Software\\Tavrin", ""), "default");
}

// Two store objects stand for two processes sharing one store file.
TEST(RegistryPosix, TwoStoresOnOneFileSeeEachOthersWrites) {
  TestFolder t;
  RegistryPosix guard(t.at("registry.ini"));
  RegistryPosix watchdog(t.at("registry.ini"));
  ASSERT_TRUE(guard.write("Software\\Tavrin", "state", "1"));
  EXPECT_EQ(watchdog.read("software\\tavrin", "STATE"), "1");
  ASSERT_TRUE(watchdog.write("Software\\Tavrin", "state", "2"));
  ASSERT_TRUE(watchdog.write("Software\\Tavrin", "other", "x"));
  EXPECT_EQ(guard.read("Software\\Tavrin", "state"), "2");
  EXPECT_EQ(guard.value_names("Software\\Tavrin"), (std::vector<std::string>{"state", "other"}));
  // Only the store and its lock file are left in the folder.
  EXPECT_EQ(FilesPosix().find_files(t.path(), "*").size(), 2u);
}

// Writers in separate processes each rewrite the whole store; the lock keeps one from
// writing back a store read before another's change.
TEST(RegistryPosix, WritersInSeveralProcessesLoseNoChange) {
  TestFolder t;
  constexpr int kWriters = 4;
  constexpr int kEach = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      RegistryPosix reg(t.at("registry.ini"));
      bool ok = true;
      for (int i = 0; i < kEach; ++i) ok = reg.write("k", std::to_string(w) + "-" + std::to_string(i), "x") && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(RegistryPosix(t.at("registry.ini")).value_names("k").size(), std::size_t{kWriters * kEach});
}

TEST(RegistryPosix, AnyByteSurvivesTheStore) {
  TestFolder t;
  const std::string key("K\n1:\0x\xFF", 8);
  const std::string name("v\nk3:abc\n", 9);
  const std::string text("\r\n\0:1:\xA1\xA1", 9);
  ASSERT_TRUE(RegistryPosix(t.at("registry.ini")).write(key, name, text));
  ASSERT_TRUE(RegistryPosix(t.at("registry.ini")).write("plain", "", ""));
  RegistryPosix reread(t.at("registry.ini"));
  EXPECT_EQ(reread.read(key, name), text);
  EXPECT_TRUE(reread.exists("PLAIN", ""));
  EXPECT_EQ(reread.value_names(key), std::vector<std::string>{name});
}

TEST(RegistryPosix, DamagedStoreIsNeitherReadNorOverwritten) {
  TestFolder t;
  FilesPosix files;
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"no header", "k3:abc\n"},
      {"length past the end", "tavrin-registry 1\nk9:abc\n"},
      {"value before any key", "tavrin-registry 1\nv1:a1:b\n"},
      {"missing line end", "tavrin-registry 1\nk1:ab\n"},
      {"unknown record", "tavrin-registry 1\nx1:a\n"},
      {"length not a number", "tavrin-registry 1\nk-1:a\n"},
      {"number with a sign", "tavrin-registry 1\nk1:a\nd1:n2:-1\n"},
      {"number with a leading zero", "tavrin-registry 1\nk1:a\nd1:n2:01\n"},
      {"number past 32 bits", "tavrin-registry 1\nk1:a\nd1:n10:4294967296\n"},
      {"empty number", "tavrin-registry 1\nk1:a\nd1:n0:\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(files.write_file(t.at("registry.ini"), c.text));
    RegistryPosix reg(t.at("registry.ini"));
    EXPECT_FALSE(reg.store_readable());
    EXPECT_EQ(reg.read("abc", "a"), "");
    EXPECT_EQ(reg.read_dword("a", "n"), std::nullopt);
    EXPECT_FALSE(reg.write("abc", "a", "b"));
    EXPECT_FALSE(reg.write_dword("abc", "a", 1));
    EXPECT_FALSE(reg.remove("a", "n"));
    EXPECT_EQ(files.read_all(t.at("registry.ini")), c.text);
  }
  const RegistryPosix::Store store{{"k", {{"a", "b"}}}, {"empty", {}}};
  const auto decoded = RegistryPosix::decode(RegistryPosix::encode(store));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), 2u);
  EXPECT_EQ(decoded->at(0).values.at(0).text, "b");
}

// A store written before DWORD values existed holds only key and text records; it reads
// as before and takes a DWORD beside its texts.
TEST(RegistryPosix, OldStoresReadAndTakeDwordValues) {
  TestFolder t;
  FilesPosix files;
  const std::string old_store =
      "tavrin-registry 1\nk36:SOFTWARE\\tavrin ware\\Authorize\\peizi\nv3:use5:plain\n";
  ASSERT_TRUE(files.write_file(t.at("registry.dat"), old_store));
  RegistryPosix reg(t.at("registry.dat"));
  EXPECT_TRUE(reg.store_readable());
  EXPECT_EQ(reg.read("SOFTWARE\\tavrin ware\\Authorize\\peizi", "use"), "plain");
  ASSERT_TRUE(reg.write_dword("Software\\Policies", "DisallowRun", 1));
  EXPECT_EQ(files.read_all(t.at("registry.dat")),
            old_store + "k17:Software\\Policies\nd11:DisallowRun1:1\n");
  RegistryPosix other(t.at("registry.dat"));
  EXPECT_EQ(other.read_dword("software\\policies", "disallowrun"), 1u);
  EXPECT_EQ(other.read("SOFTWARE\\tavrin ware\\Authorize\\peizi", "use"), "plain");
}

TEST(RegistryPosix, AMissingStoreIsReadableAndAnUnreadableOneIsNot) {
  TestFolder t;
  EXPECT_TRUE(RegistryPosix(t.at("registry.dat")).store_readable());
  // A folder where the store should be cannot be read as one.
  ASSERT_TRUE(FilesPosix().create_folder(t.at("registry.dat")));
  RegistryPosix reg(t.at("registry.dat"));
  EXPECT_FALSE(reg.store_readable());
  EXPECT_FALSE(reg.write("k", "v", "t"));
}

TEST(RegistryPosix, StoreInAMissingFolderTakesNoWrite) {
  TestFolder t;
  RegistryPosix reg(t.at("missing\\registry.ini"));
  EXPECT_FALSE(reg.write("k", "v", "t"));
  EXPECT_EQ(reg.read("k", "v"), "");
  EXPECT_FALSE(reg.exists("k", "v"));
}

// The store holds the operation password's hash: other users of the machine must not
// read it. A mode the owner gave the store stays through every rewrite.
TEST(RegistryPosix, ANewStoreIsTheOwnersAloneAndKeepsItsMode) {
  TestFolder t;
  RegistryPosix reg(t.at("registry.dat"));
  const auto mode = [&] {
    struct stat st;
    return ::stat(t.native("registry.dat").c_str(), &st) == 0 ? st.st_mode & 0777 : 07777;
  };
  ASSERT_TRUE(reg.write("SOFTWARE\\tavrin ware\\Authorize\\peizi", "use", "hash"));
  EXPECT_EQ(mode(), 0600u);
  ASSERT_EQ(::chmod(t.native("registry.dat").c_str(), 0640), 0);
  ASSERT_TRUE(reg.write("SOFTWARE\\tavrin ware\\Authorize\\peizi", "mulu", ""));
  EXPECT_EQ(mode(), 0640u);
  EXPECT_EQ(reg.read("SOFTWARE\\tavrin ware\\Authorize\\peizi", "use"), "hash");
}

TEST(RegistryPosix, NativeFactoryGivesTheFileStore) {
  TestFolder t;
  ASSERT_TRUE(rt::make_native_registry(t.at("注册表.ini"))->write("k", "v", "t"));
  EXPECT_EQ(RegistryPosix(t.at("注册表.ini")).read("K", "V"), "t");
}

}  // namespace
}  // namespace px
