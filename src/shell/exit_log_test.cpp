// The block log saved by the guarded exit: a save that fails is told before the program
// ends, since the blocks of the run are then lost; the session end has no time to tell.
#include <gtest/gtest.h>

#include "shell/guard_world_test.h"
#include "tools/faulty_files_test.h"

namespace tav {
namespace {

using forms::kMainWindow;
using testing::GuardWorld;
using testing::kPassword;
namespace mw = forms::mw;

constexpr std::uint32_t kExitMenu = 637601315;  // "退出程序 (&X)"

TEST(ExitLogTest, AFailedSaveIsToldBeforeTheProgramEnds) {
  for (const bool disk_full : {true, false}) {
    SCOPED_TRACE(disk_full ? "write fails" : "write succeeds");
    GuardWorld g;
    testing::FaultyFiles files(*g.w.files);
    g.configure();
    g.start(nullptr, &files);
    const rt::WindowHandle main = g.main_window();
    g.w.gui.append_text(kMainWindow, mw::kBlockLogBox, "屏蔽可疑地址： (x)\r\nhttp://a.example/\r\n");
    if (disk_full) files.unwritable = "*";
    bool ended_before_message = false;
    g.w.gui.on_message_box([&](const hl::MessageBoxRecord&) {
      ended_before_message = !g.w.gui.is_loaded(kMainWindow);
      return rt::kIdOk;
    });
    g.answer_prompts(kPassword);
    const std::size_t mark = g.mark();
    ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kExitMenu));
    EXPECT_EQ(g.messages_since(mark),
              disk_full ? std::vector<std::string>{kBlockLogNotSaved} : std::vector<std::string>{});
    EXPECT_FALSE(ended_before_message);
    // The exit goes on to its end either way.
    EXPECT_EQ(g.w.gui.exit_code(), 0);
    EXPECT_FALSE(g.w.gui.is_loaded(kMainWindow));
    EXPECT_FALSE(g.w.tray.has_icon(main, 1));
    EXPECT_EQ(g.w.files->find_files(g.w.folder() + "\\data", "*.txt").size(), disk_full ? 0u : 1u);
  }
}

TEST(ExitLogTest, TheSessionEndSavesSilently) {
  GuardWorld g;
  testing::FaultyFiles files(*g.w.files);
  g.configure();
  g.start(nullptr, &files);
  g.w.gui.append_text(kMainWindow, mw::kBlockLogBox, "blocked\r\n");
  files.unwritable = "*";
  const std::size_t mark = g.mark();
  g.w.desktop.send_message(g.main_window(), rt::kWmQueryEndSession, 0, 0);
  g.w.desktop.send_message(g.main_window(), rt::kWmEndSession, 1, 0);
  EXPECT_TRUE(g.messages_since(mark).empty());
}

}  // namespace
}  // namespace tav
