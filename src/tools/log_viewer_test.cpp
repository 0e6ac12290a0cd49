#include "tools/log_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/guard_world_test.h"
#include "shell/management.h"

namespace tav {
namespace {

using forms::kLogViewerWindow;
using forms::kMainWindow;
using testing::GuardWorld;
using testing::kPassword;

constexpr char kDeleted[] = "删除日记成功！";
constexpr char kCleared[] = "清空日记成功！";
constexpr char kChooseFirst[] = "请选择要删除的项目";

class LogViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.configure();
    g.start();
  }
  void open() { ASSERT_TRUE(g.w.gui.load_window(forms::log_viewer_window(), false)); }

  std::vector<std::string> listed() const {
    std::vector<std::string> items;
    for (int i = 0; i < g.w.gui.list_count(kLogViewerWindow, lv::kFileList); ++i) {
      items.push_back(g.w.gui.list_item(kLogViewerWindow, lv::kFileList, i));
    }
    return items;
  }
  // The list in name order: the file search gives no order of its own.
  std::vector<std::string> listed_sorted() const {
    std::vector<std::string> items = listed();
    std::sort(items.begin(), items.end());
    return items;
  }
  int index_of(std::string_view name) const {
    const std::vector<std::string> items = listed();
    const auto it = std::find(items.begin(), items.end(), name);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  }
  void select(std::string_view name) {
    ASSERT_TRUE(g.w.gui.select_item(kLogViewerWindow, lv::kFileList, index_of(name))) << name;
  }
  std::string shown() const { return g.text(kLogViewerWindow, lv::kTextBox); }
  // Clicks the button and answers the message boxes it showed, with their flags.
  std::vector<std::pair<std::string, std::uint32_t>> click(std::string_view button) {
    const std::size_t mark = g.mark();
    EXPECT_TRUE(g.w.gui.click(kLogViewerWindow, button));
    std::vector<std::pair<std::string, std::uint32_t>> out;
    const auto& boxes = g.w.gui.message_boxes();
    for (std::size_t i = mark; i < boxes.size(); ++i) out.emplace_back(boxes[i].text, boxes[i].flags);
    return out;
  }
  using Boxes = std::vector<std::pair<std::string, std::uint32_t>>;

  GuardWorld g;
};

TEST_F(LogViewerTest, WithoutALogFolderTheListIsEmptyAndClearingCreatesIt) {
  open();
  EXPECT_TRUE(listed().empty());
  EXPECT_FALSE(g.w.has_file("data"));
  EXPECT_EQ(click(lv::kClearButton), (Boxes{{kCleared, rt::kMbIconInformation}}));
  EXPECT_TRUE(g.w.files->is_folder(g.w.folder() + "\\data"));
  EXPECT_TRUE(listed().empty());
}

TEST_F(LogViewerTest, ListsOnlyTheTextFilesOfTheLogFolder) {
  g.w.put_file("data\\2010年12月22日9时5分7秒.txt", "a");
  g.w.put_file("data\\other.TXT", "b");
  g.w.put_file("data\\notes.log", "c");
  g.w.put_file("data\\folder.txt\\inside.txt", "d");  // a folder is no log
  g.w.put_file("outside.txt", "e");
  open();
  EXPECT_EQ(listed_sorted(), (std::vector<std::string>{"2010年12月22日9时5分7秒.txt", "other.TXT"}));
}

TEST_F(LogViewerTest, SelectingShowsTheFileAsText) {
  const std::string log = "2010-12-22 09:05:07 http://a.example/?q=1&b=2\r\n屏蔽：第二行\r\n";
  g.w.put_file("data\\first.txt", log);
  g.w.put_file("data\\second.txt", std::string("before\0after", 12));
  g.w.put_file("data\\vanishing.txt", "soon gone");
  open();
  select("first.txt");
  EXPECT_EQ(shown(), log);
  select("second.txt");
  EXPECT_EQ(shown(), "before");  // a text ends at its first zero byte
  // A file that another program removed after the listing shows as an empty text.
  ASSERT_TRUE(g.w.files->delete_file(g.w.folder() + "\\data\\vanishing.txt"));
  select("vanishing.txt");
  EXPECT_EQ(shown(), "");
}

TEST_F(LogViewerTest, DeletingTheSelectedLogRebuildsTheList) {
  g.w.put_file("data\\keep.txt", "keep");
  g.w.put_file("data\\drop.txt", "drop this");
  open();
  select("drop.txt");
  EXPECT_EQ(click(lv::kDeleteButton), (Boxes{{kDeleted, rt::kMbIconInformation}}));
  EXPECT_FALSE(g.w.has_file("data\\drop.txt"));
  EXPECT_TRUE(g.w.has_file("data\\keep.txt"));
  EXPECT_EQ(listed(), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(g.w.gui.get(kLogViewerWindow, lv::kFileList, rt::Prop::Selection).to_int(), -1);
  EXPECT_EQ(shown(), "drop this");  // until another item is selected

  // With nothing selected nothing is deleted, and no success is claimed.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(click(lv::kDeleteButton), (Boxes{{kChooseFirst, rt::kMbOk}}));
    EXPECT_EQ(listed(), std::vector<std::string>{"keep.txt"});
    EXPECT_TRUE(g.w.has_file("data\\keep.txt"));
  }
}

TEST_F(LogViewerTest, ClearingEmptiesTheWholeFolderAndListsNothingTwice) {
  g.w.put_file("data\\a.txt", "a");
  g.w.put_file("data\\b.txt", "b");
  g.w.put_file("data\\notes.log", "c");
  g.w.put_file("data\\sub\\deep.txt", "d");
  open();
  select("a.txt");
  // Files added from outside appear at the next refill, and never twice.
  g.w.put_file("data\\late.txt", "late");
  select("b.txt");
  EXPECT_EQ(click(lv::kDeleteButton), (Boxes{{kDeleted, rt::kMbIconInformation}}));
  EXPECT_EQ(listed_sorted(), (std::vector<std::string>{"a.txt", "late.txt"}));

  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(click(lv::kClearButton), (Boxes{{kCleared, rt::kMbIconInformation}}));
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(g.w.files->is_folder(g.w.folder() + "\\data"));
    EXPECT_TRUE(g.w.files->find_files(g.w.folder() + "\\data", "*").empty());
  }
  EXPECT_EQ(shown(), "b");  // the box keeps its text
}

TEST_F(LogViewerTest, TheGuardedMenuOpensTheViewerOverTheSavedLogs) {
  constexpr std::uint32_t kLogMenu = 637618953;  // "日志管理"
  // A log saved as the exit saves it is listed under its date-time name.
  g.w.gui.set_text(kMainWindow, forms::mw::kBlockLogBox, "屏蔽记录\r\n");
  ASSERT_EQ(save_block_log(*g.app), BlockLogSave::Saved);
  const std::string name = rt::date_time_text(g.w.clock.local_time()) + ".txt";

  g.answer_prompts(kPassword);
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kLogMenu));
  EXPECT_FALSE(g.w.gui.is_loaded(kLogViewerWindow));  // the password only unlocked

  const std::string log = g.block_log();
  bool seen = false;
  g.w.gui.on_modal([&](std::string_view form) {
    if (form != kLogViewerWindow) return;
    seen = g.w.gui.is_modal(form);
    EXPECT_EQ(g.w.gui.form_of(form)->title, "日志查看器");
    EXPECT_EQ(listed(), std::vector<std::string>{name});
    select(name);
    EXPECT_EQ(shown(), "屏蔽记录\r\n");
    g.w.gui.click(form, lv::kCloseButton);
    EXPECT_FALSE(g.w.gui.is_loaded(form));
  });
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kLogMenu));
  EXPECT_TRUE(seen);
  EXPECT_EQ(g.block_log(), log + "进入配置管理操作....\r\n");
  EXPECT_TRUE(g.w.has_file("data\\" + name));  // closing discards nothing
}

}  // namespace
}  // namespace tav
