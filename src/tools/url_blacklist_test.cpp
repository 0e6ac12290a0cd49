#include "tools/url_blacklist.h"

#include <gtest/gtest.h>

#include <optional>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "shell/guard_world_test.h"
#include "tools/faulty_files_test.h"

namespace tav {
namespace {

using forms::kMainWindow;
using forms::kUrlBlacklistWindow;
using testing::GuardWorld;
using testing::kPassword;
namespace mw = forms::mw;

constexpr char kFile[] = "MRTVB0412.edt";
constexpr char kNoDataMessage[] = "获取数据失败，请更新软件";

TEST(BlacklistFileTest, ReadsThePiecesBetweenTheSeparators) {
  const struct {
    std::optional<std::string> bytes;  // nothing: no file
    std::vector<std::string> entries;
  } cases[] = {
      {std::nullopt, {}},
      {"", {}},
      {"example.com*", {"example.com"}},
      {"a*坏词*", {"a", "坏词"}},
      {"a*b", {"a", "b"}},          // a hand-edited file without the final separator
      {"a**b*", {"a", "", "b"}},    // two separators in a row give an empty piece
      {"*", {""}},
      // Line breaks of a hand-edited file: none is a keyword, none is part of one.
      {"a*b*\r\n", {"a", "b"}},
      {"a*\nb*", {"a", "b"}},
      {"a\r\n*\r\nb\r\n*\r\n", {"a", "b"}},
      {"\r\n", {}},
      // Only blanks is no entry; blanks inside or around an entry stay, as typed.
      {"a* \t *b*  *", {"a", "b"}},
      {" a b *", {" a b "}},
      {"坏词\r\n*", {"坏词"}},
  };
  for (const auto& c : cases) {
    hl::World w;
    if (c.bytes) w.put_file(kFile, *c.bytes);
    EXPECT_EQ(read_blacklist_file(*w.files, w.folder()), c.entries) << c.bytes.value_or("(none)");
    EXPECT_EQ(w.has_file(kFile), c.bytes.has_value());
  }
}

TEST(BlacklistFileTest, WritesAndAppendsEachEntryWithItsSeparator) {
  constexpr auto kDone = BlacklistChange::Done;
  hl::World w;
  EXPECT_EQ(blacklist_file_path(w.folder()), w.folder() + "/MRTVB0412.edt");
  EXPECT_EQ(append_blacklist_entry(*w.files, w.folder(), "first"), kDone);
  EXPECT_EQ(w.read_file(kFile), "first*");
  EXPECT_EQ(append_blacklist_entry(*w.files, w.folder(), "第二"), kDone);
  EXPECT_EQ(w.read_file(kFile), "first*第二*");
  EXPECT_EQ(write_blacklist_file(*w.files, w.folder(), {"x", "y"}), kDone);
  EXPECT_EQ(w.read_file(kFile), "x*y*");
  EXPECT_EQ(write_blacklist_file(*w.files, w.folder(), {}), kDone);
  EXPECT_TRUE(w.has_file(kFile));
  EXPECT_EQ(w.read_file(kFile), "");
  // An append keeps the file's bytes as they are. A last entry without its separator
  // stays apart from the new one; line breaks after the last separator need none, since
  // they are read away from the new entry, but blanks there get a separator of their own.
  const struct {
    const char* before;
    const char* after;
    std::vector<std::string> entries;
  } cases[] = {
      {"a*b", "a*b*c*", {"a", "b", "c"}},
      {"a*b*\r\n", "a*b*\r\nc*", {"a", "b", "c"}},
      {"a*b\r\n", "a*b\r\n*c*", {"a", "b", "c"}},
      {"\r\n", "\r\nc*", {"c"}},
      // Blanks after the last separator would become the start of the new entry.
      {"a* ", "a* *c*", {"a", "c"}},
      {"a*\r\n\t", "a*\r\n\t*c*", {"a", "c"}},
  };
  for (const auto& c : cases) {
    w.put_file(kFile, c.before);
    EXPECT_EQ(append_blacklist_entry(*w.files, w.folder(), "c"), kDone);
    EXPECT_EQ(w.read_file(kFile), c.after);
    EXPECT_EQ(read_blacklist_file(*w.files, w.folder()), c.entries) << c.before;
  }
}

TEST(BlacklistFileTest, AFileThatCannotBeReadIsNotReplaced) {
  hl::World w;
  testing::FaultyFiles files(*w.files);
  w.put_file(kFile, "one*two*three*");
  files.unreadable = kFile;
  EXPECT_EQ(append_blacklist_entry(files, w.folder(), "four"), BlacklistChange::Unreadable);
  EXPECT_EQ(write_blacklist_file(files, w.folder(), {"one"}), BlacklistChange::Unreadable);
  EXPECT_EQ(w.read_file(kFile), "one*two*three*");
  files.unreadable.clear();
  files.unwritable = kFile;
  EXPECT_EQ(append_blacklist_entry(files, w.folder(), "four"), BlacklistChange::NotWritten);
  EXPECT_EQ(write_blacklist_file(files, w.folder(), {"one"}), BlacklistChange::NotWritten);
  EXPECT_EQ(w.read_file(kFile), "one*two*three*");
}

class UrlBlacklistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.configure();
    g.start();
    g.w.put_file("element\\stkfl.tvr", "[hk]\r\nqd=1000\r\n");
  }
  void open() { ASSERT_TRUE(g.w.gui.load_window(forms::url_blacklist_window(), false)); }

  std::vector<std::string> listed() const {
    std::vector<std::string> items;
    for (int i = 0; i < g.w.gui.list_count(kUrlBlacklistWindow, ubl::kEntryList); ++i) {
      items.push_back(g.w.gui.list_item(kUrlBlacklistWindow, ubl::kEntryList, i));
    }
    return items;
  }
  std::string box() const { return g.text(kUrlBlacklistWindow, ubl::kEntryBox); }
  std::string file() const { return g.w.read_file(kFile); }
  std::string keywords() const { return g.text(kMainWindow, mw::kKeywordBox); }
  int scan_period() const {
    return g.w.gui.get(kMainWindow, mw::kPageScanTimer, rt::Prop::TimerPeriod).to_int();
  }
  void stop_scan() {
    g.w.gui.set(kMainWindow, mw::kPageScanTimer, rt::Prop::TimerPeriod, std::int32_t{0});
  }
  // Types the entry and clicks "添加"; answers the messages the click showed.
  std::vector<std::string> add(std::string_view entry) {
    const std::size_t mark = g.mark();
    EXPECT_TRUE(g.w.gui.type_text(kUrlBlacklistWindow, ubl::kEntryBox, entry));
    EXPECT_TRUE(g.w.gui.click(kUrlBlacklistWindow, ubl::kAddButton));
    return g.messages_since(mark);
  }
  std::vector<std::string> press_delete() {
    const std::size_t mark = g.mark();
    EXPECT_TRUE(g.w.gui.click(kUrlBlacklistWindow, ubl::kDeleteButton));
    return g.messages_since(mark);
  }
  void select(int index) { ASSERT_TRUE(g.w.gui.select_item(kUrlBlacklistWindow, ubl::kEntryList, index)); }

  GuardWorld g;
};

TEST_F(UrlBlacklistTest, OpensWithTheFileEntriesAndTheFocusInTheEntryBox) {
  g.w.put_file(kFile, "example.com*坏词**tail*");
  open();
  // The empty piece of the hand-edited file is no entry that could be shown or deleted.
  EXPECT_EQ(listed(), (std::vector<std::string>{"example.com", "坏词", "tail"}));
  EXPECT_EQ(g.w.gui.focused(kUrlBlacklistWindow), ubl::kEntryBox);
  EXPECT_EQ(box(), "");
  select(1);
  EXPECT_EQ(box(), "坏词");
}

TEST_F(UrlBlacklistTest, OpeningWithoutAFileShowsNothingAndCreatesNothing) {
  open();
  EXPECT_TRUE(listed().empty());
  EXPECT_FALSE(g.w.has_file(kFile));
}

TEST_F(UrlBlacklistTest, AddingAppendsToTheFileAndReloadsTheKeywordList) {
  open();
  stop_scan();  // as when monitoring was switched off: a change starts the scan again
  EXPECT_TRUE(add("example.com").empty());
  EXPECT_EQ(file(), "example.com*");
  EXPECT_EQ(listed(), std::vector<std::string>{"example.com"});
  EXPECT_EQ(box(), "");
  EXPECT_EQ(keywords(), "\r\nexample.com");
  EXPECT_EQ(scan_period(), 1000);

  // The end of a longer entry and the same letters in another case are new entries.
  for (const char* entry : {"坏词", "com", "EXAMPLE.COM"}) EXPECT_TRUE(add(entry).empty()) << entry;
  EXPECT_EQ(file(), "example.com*坏词*com*EXAMPLE.COM*");
  EXPECT_EQ(keywords(), "\r\nexample.com\r\n坏词\r\ncom\r\nEXAMPLE.COM");
  EXPECT_TRUE(g.block_log().ends_with("启动Tavrin监控系统.....\r\n"));
}

TEST_F(UrlBlacklistTest, RefusedEntriesLeaveListFileAndBoxAsTheyWere) {
  const struct {
    const char* file;  // before opening
    const char* entry;
    const char* message;
  } cases[] = {
      {"", "", "请输入项目名"},
      {"a*", "", "请输入项目名"},
      {"a*", "  ", "请输入项目名"},  // the file's readers would skip it
      {"example.com*坏词*", "坏词", "已存在的项目"},
      {"example.com*", "example.com", "已存在的项目"},
      // The file could not keep it as one entry, and each half would block on its own.
      {"", "bad*site", kSeparatorRefusal},
      {"a*", "*", kSeparatorRefusal},
  };
  for (const auto& c : cases) {
    GuardWorld w;
    w.configure();
    w.start();
    w.w.put_file(kFile, c.file);
    ASSERT_TRUE(w.w.gui.load_window(forms::url_blacklist_window(), false));
    const int count = w.w.gui.list_count(kUrlBlacklistWindow, ubl::kEntryList);
    const std::string keywords_before = w.text(kMainWindow, mw::kKeywordBox);
    const std::size_t mark = w.mark();
    w.w.gui.type_text(kUrlBlacklistWindow, ubl::kEntryBox, c.entry);
    ASSERT_TRUE(w.w.gui.click(kUrlBlacklistWindow, ubl::kAddButton));
    EXPECT_EQ(w.messages_since(mark), std::vector<std::string>{c.message}) << c.entry;
    EXPECT_EQ(w.w.gui.message_boxes().back().flags, rt::kMbOk);
    EXPECT_EQ(w.w.gui.list_count(kUrlBlacklistWindow, ubl::kEntryList), count) << c.entry;
    EXPECT_EQ(w.w.read_file(kFile), c.file) << c.entry;
    EXPECT_EQ(w.text(kUrlBlacklistWindow, ubl::kEntryBox), c.entry);
    EXPECT_EQ(w.text(kMainWindow, mw::kKeywordBox), keywords_before) << c.entry;
  }
}

TEST_F(UrlBlacklistTest, DeletingTheSelectedEntryRewritesTheFileInOrder) {
  g.w.put_file(kFile, "one*two*three*");
  open();
  select(1);
  stop_scan();
  EXPECT_TRUE(press_delete().empty());
  EXPECT_EQ(listed(), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(file(), "one*three*");
  EXPECT_EQ(box(), "two");  // the box keeps the text of the deleted entry
  EXPECT_EQ(keywords(), "\r\none\r\nthree");
  EXPECT_EQ(scan_period(), 1000);
  // The deleted item took the selection with it, so a second click deletes nothing.
  EXPECT_EQ(press_delete(), std::vector<std::string>{"请选择要删除的项目"});
  EXPECT_EQ(file(), "one*three*");
}

TEST_F(UrlBlacklistTest, DeletingTheLastEntryLeavesAnEmptyFile) {
  g.w.put_file(kFile, "only*");
  open();
  select(0);
  // Without a keyword database the list is now empty, which the reload reports.
  EXPECT_EQ(press_delete(), std::vector<std::string>{kNoDataMessage});
  EXPECT_TRUE(listed().empty());
  EXPECT_TRUE(g.w.has_file(kFile));
  EXPECT_EQ(file(), "");
  EXPECT_EQ(keywords(), "");
  EXPECT_TRUE(read_blacklist_file(*g.w.files, g.w.folder()).empty());
}

TEST_F(UrlBlacklistTest, DeleteWithoutASelectedItemOnlyAsksForOne) {
  g.w.put_file(kFile, "one*two*");
  open();
  // An entry added from outside since the opening must survive a click that deletes nothing.
  g.w.put_file(kFile, "one*two*outside*");
  const std::string keywords_before = keywords();
  for (const char* typed : {"", "two"}) {
    g.w.gui.type_text(kUrlBlacklistWindow, ubl::kEntryBox, typed);
    EXPECT_EQ(press_delete(), std::vector<std::string>{"请选择要删除的项目"}) << typed;
    EXPECT_EQ(listed(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(file(), "one*two*outside*");
    EXPECT_EQ(keywords(), keywords_before);
  }
  // A selected item with the box emptied by hand is refused the same way.
  select(0);
  g.w.gui.type_text(kUrlBlacklistWindow, ubl::kEntryBox, "");
  EXPECT_EQ(press_delete(), std::vector<std::string>{"请选择要删除的项目"});
  EXPECT_EQ(file(), "one*two*outside*");
}

TEST_F(UrlBlacklistTest, TheGuardedMenuOpensTheEditorOnceUnlocked) {
  constexpr std::uint32_t kBlacklistMenu = 637619112;  // "网址黑名单"
  g.answer_prompts(kPassword);
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kBlacklistMenu));
  EXPECT_FALSE(g.w.gui.is_loaded(kUrlBlacklistWindow));  // the password only unlocked

  const std::string log = g.block_log();
  bool modal = false;
  g.w.gui.on_modal([&](std::string_view form) {
    if (form != kUrlBlacklistWindow) return;
    modal = g.w.gui.is_modal(form);
    EXPECT_EQ(g.w.gui.form_of(form)->title, "网址黑名单");
    g.w.gui.type_text(form, ubl::kEntryBox, "example.com");
    g.w.gui.click(form, ubl::kAddButton);
  });
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kBlacklistMenu));
  EXPECT_TRUE(modal);
  EXPECT_FALSE(g.w.gui.is_loaded(kUrlBlacklistWindow));  // closed with its close box
  EXPECT_EQ(file(), "example.com*");
  EXPECT_TRUE(g.block_log().starts_with(log + "进入网址黑名单管理操作....\r\n"));
  EXPECT_EQ(keywords(), "\r\nexample.com");
}

// The parent's list is never lost or shown other than it is stored: a change that cannot
// be read first or written is refused with a message, and list, box and filter stay.
TEST(UrlBlacklistFaultTest, AChangeThatCannotBeStoredChangesNothing) {
  const struct {
    const char* why;
    bool unreadable;  // else the write fails, as on a full disk
    const char* message;
  } cases[] = {
      {"unreadable file", true, kBlacklistUnreadable},
      {"write refused", false, kBlacklistNotWritten},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    GuardWorld g;
    testing::FaultyFiles files(*g.w.files);
    g.configure();
    g.start(nullptr, &files);
    g.w.put_file(kFile, "one*two*three*");
    ASSERT_TRUE(g.w.gui.load_window(forms::url_blacklist_window(), false));
    (c.unreadable ? files.unreadable : files.unwritable) = kFile;
    const std::string keywords = g.text(kMainWindow, mw::kKeywordBox);
    const std::vector<std::string> listed = {"one", "two", "three"};
    auto items = [&] {
      std::vector<std::string> out;
      for (int i = 0; i < g.w.gui.list_count(kUrlBlacklistWindow, ubl::kEntryList); ++i)
        out.push_back(g.w.gui.list_item(kUrlBlacklistWindow, ubl::kEntryList, i));
      return out;
    };

    std::size_t mark = g.mark();
    ASSERT_TRUE(g.w.gui.type_text(kUrlBlacklistWindow, ubl::kEntryBox, "four"));
    ASSERT_TRUE(g.w.gui.click(kUrlBlacklistWindow, ubl::kAddButton));
    EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{c.message});
    EXPECT_EQ(items(), listed);
    EXPECT_EQ(g.text(kUrlBlacklistWindow, ubl::kEntryBox), "four");  // kept for another try

    mark = g.mark();
    ASSERT_TRUE(g.w.gui.select_item(kUrlBlacklistWindow, ubl::kEntryList, 1));
    ASSERT_TRUE(g.w.gui.click(kUrlBlacklistWindow, ubl::kDeleteButton));
    EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{c.message});
    EXPECT_EQ(items(), listed);

    EXPECT_EQ(g.w.read_file(kFile), "one*two*three*");
    EXPECT_EQ(g.text(kMainWindow, mw::kKeywordBox), keywords);

    // Once the file can be stored again, the same clicks go through.
    files.unreadable.clear();
    files.unwritable.clear();
    ASSERT_TRUE(g.w.gui.click(kUrlBlacklistWindow, ubl::kDeleteButton));
    ASSERT_TRUE(g.w.gui.type_text(kUrlBlacklistWindow, ubl::kEntryBox, "four"));
    ASSERT_TRUE(g.w.gui.click(kUrlBlacklistWindow, ubl::kAddButton));
    EXPECT_EQ(items(), (std::vector<std::string>{"one", "three", "four"}));
    EXPECT_EQ(g.w.read_file(kFile), "one*three*four*");
  }
}

#if !defined(_WIN32)
// A real full disk: a file-size limit in a child process, below the size the file would
// have with the new entry. The child answers through its exit code which check failed.
TEST(UrlBlacklistFaultTest, AddingOnAFullDiskLeavesListAndFileAsTheyWere) {
  GuardWorld g;
  g.configure();
  g.start();
  const std::string stored = std::string(200, 'x') + "*";
  g.w.put_file(kFile, stored);
  ASSERT_TRUE(g.w.gui.load_window(forms::url_blacklist_window(), false));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    const rlimit limit{stored.size() + 4, stored.size() + 4};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    const std::size_t mark = g.mark();
    g.w.gui.type_text(kUrlBlacklistWindow, ubl::kEntryBox, "new-entry.example");
    g.w.gui.click(kUrlBlacklistWindow, ubl::kAddButton);
    if (g.messages_since(mark) != std::vector<std::string>{kBlacklistNotWritten}) ::_exit(11);
    if (g.w.gui.list_count(kUrlBlacklistWindow, ubl::kEntryList) != 1) ::_exit(12);
    if (g.text(kMainWindow, mw::kKeywordBox).find("new-entry") != std::string::npos) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(g.w.read_file(kFile), stored);
}
#endif

}  // namespace
}  // namespace tav
