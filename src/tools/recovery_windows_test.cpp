#include "tools/recovery_windows.h"

#include <gtest/gtest.h>

#include <functional>

#include "shell/guard_world_test.h"

namespace tav {
namespace {

using forms::kGameBlockWindow;
using forms::kMainWindow;
using forms::kPasswordRecoveryWindow;
using testing::GuardWorld;
using testing::kPassword;

constexpr std::uint32_t kRecoveryMenu = 637630978;   // "后台密码找回"
constexpr std::uint32_t kGameBlockMenu = 637619239;  // "禁止游戏设置"
constexpr char kRefused[] = "密钥文件效验失败，可能已经过期或者不正确！";

class RecoveryWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.configure();
    g.start();
  }

  // Chooses the menu item and runs the action while the form is open; answers whether it
  // opened.
  bool with_window(std::uint32_t menu, std::string_view form, const std::function<void()>& act) {
    bool opened = false;
    g.w.gui.on_modal([&, form](std::string_view shown) {
      if (shown != form) return;
      opened = true;
      act();
    });
    EXPECT_TRUE(g.w.gui.choose_menu_item(kMainWindow, menu));
    return opened;
  }
  std::string key_text() const { return g.text(kPasswordRecoveryWindow, kKeyFileTextBox); }
  void import() { ASSERT_TRUE(g.w.gui.click(kPasswordRecoveryWindow, "按钮1")); }

  GuardWorld g;
};

TEST_F(RecoveryWindowsTest, EveryImportShowsTheFileAndIsRefused) {
  g.w.put_file("keys\\reset.qvz", "KEY-1 密钥\r\nline 2");
  g.w.put_file("keys\\notes.txt", "plain");
  g.w.put_file("keys\\binary.qvz", std::string("ab\0cd", 5));
  const std::string stored = g.w.registry.read(kPasswordKey, kPasswordValue);
  const std::size_t writes = g.w.registry.journal().size();
  const struct {
    const char* file;
    const char* shown;
  } cases[] = {
      {"keys\\reset.qvz", "KEY-1 密钥\r\nline 2"},
      {"keys\\notes.txt", "plain"},
      {"keys\\binary.qvz", "ab"},  // a text ends at its first zero byte
      {"keys\\missing.qvz", ""},
  };
  const std::size_t mark = g.mark();
  // Locked, and the window still opens without the password.
  EXPECT_TRUE(with_window(kRecoveryMenu, kPasswordRecoveryWindow, [&] {
    for (const auto& c : cases) {
      g.w.gui.queue_file_dialog_answer(g.w.folder() + "\\" + c.file);
      import();
      EXPECT_EQ(key_text(), c.shown) << c.file;
    }
  }));
  EXPECT_EQ(g.messages_since(mark), std::vector<std::string>(std::size(cases), kRefused));
  for (const auto& box : g.w.gui.message_boxes()) EXPECT_EQ(box.flags, rt::kMbOk);
  ASSERT_EQ(g.w.gui.file_dialogs().size(), std::size(cases));
  EXPECT_EQ(g.w.gui.file_dialogs()[0].filter, "密钥文件(*.qvz)|*.qvz|所有文件(*.*)|*.*");
  EXPECT_EQ(g.w.registry.read(kPasswordKey, kPasswordValue), stored);
  EXPECT_EQ(g.w.registry.journal().size(), writes);
  EXPECT_EQ(g.app->management.management_state, "0");
}

TEST_F(RecoveryWindowsTest, CancellingTheDialogLeavesTheBoxAsItWas) {
  g.w.put_file("old.qvz", "old key");
  const std::size_t mark = g.mark();
  EXPECT_TRUE(with_window(kRecoveryMenu, kPasswordRecoveryWindow, [&] {
    import();  // cancelled at once: nothing queued
    EXPECT_EQ(key_text(), "");
    g.w.gui.queue_file_dialog_answer(g.w.folder() + "\\old.qvz");
    import();
    g.w.gui.queue_file_dialog_answer(std::nullopt);
    import();
    EXPECT_EQ(key_text(), "old key");
  }));
  EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{kRefused});
}

// A key file is a few lines: a file beyond 1 MiB is refused unread and the box keeps
// what it showed.
TEST_F(RecoveryWindowsTest, AKeyFileLargerThanOneMebibyteIsRefused) {
  const std::string at_limit(kMaxKeyFileBytes, 'k');
  g.w.put_file("keys\\limit.qvz", at_limit);
  g.w.put_file("keys\\large.qvz", at_limit + "k");
  g.w.put_file("keys\\small.qvz", "KEY");
  const std::size_t mark = g.mark();
  EXPECT_TRUE(with_window(kRecoveryMenu, kPasswordRecoveryWindow, [&] {
    g.w.gui.queue_file_dialog_answer(g.w.folder() + "\\keys\\small.qvz");
    import();
    g.w.gui.queue_file_dialog_answer(g.w.folder() + "\\keys\\large.qvz");
    import();
    EXPECT_EQ(key_text(), "KEY");
    g.w.gui.queue_file_dialog_answer(g.w.folder() + "\\keys\\limit.qvz");
    import();
    EXPECT_EQ(key_text().size(), at_limit.size());
  }));
  EXPECT_EQ(g.messages_since(mark), (std::vector<std::string>{kRefused, kKeyFileTooLarge, kRefused}));
}

TEST_F(RecoveryWindowsTest, TheGameListOpensUnlockedWithItsLogLineAndDoesNothing) {
  g.answer_prompts(kPassword);
  ASSERT_TRUE(g.w.gui.left_press(kMainWindow, forms::mw::kManagementLink));
  ASSERT_EQ(g.app->management.management_state, "1");
  const std::string log = g.block_log();
  const std::size_t mark = g.mark();
  const std::size_t writes = g.w.registry.journal().size();
  EXPECT_TRUE(with_window(kGameBlockMenu, kGameBlockWindow, [&] {
    EXPECT_TRUE(g.w.gui.is_modal(kGameBlockWindow));
    EXPECT_TRUE(g.w.gui.click(kGameBlockWindow, "按钮1"));
    EXPECT_TRUE(g.w.gui.is_loaded(kGameBlockWindow));
    EXPECT_EQ(g.w.gui.list_count(kGameBlockWindow, "超级列表框_程序信息"), 0);
  }));
  EXPECT_EQ(g.block_log(), log + "进入游戏禁止运行管理操作....\r\n");
  EXPECT_TRUE(g.messages_since(mark).empty());
  EXPECT_TRUE(g.w.gui.popup_menus_shown().empty());
  EXPECT_TRUE(g.w.gui.file_dialogs().empty());
  EXPECT_EQ(g.w.registry.journal().size(), writes);
}

TEST_F(RecoveryWindowsTest, TheGameListsHeadersAndPopUpMenuAreInItsForm) {
  const rt::FormSpec& form = forms::game_block_window();
  const rt::ControlSpec* list = nullptr;
  for (const rt::ControlSpec& c : form.controls) {
    if (c.name == "超级列表框_程序信息") list = &c;
  }
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->columns.size(), 2u);
  EXPECT_EQ(list->columns[0].title, "程序名");
  EXPECT_EQ(list->columns[0].width, 100);
  EXPECT_EQ(list->columns[1].title, "文件MD5值");
  EXPECT_EQ(list->columns[1].width, 220);
  // The pop-up menu is no menu bar, and its items run nothing.
  ASSERT_EQ(form.menus.size(), 3u);
  EXPECT_TRUE(form.menus[0].popup_only);
  for (const rt::MenuItemSpec& item : form.menus) EXPECT_TRUE(item.handler.empty()) << item.caption;
}

}  // namespace
}  // namespace tav
