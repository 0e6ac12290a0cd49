#include "shell/tray_icon.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shell/guard_world_test.h"

namespace tav {
namespace {

using testing::GuardWorld;

std::uint32_t u32_at(const TrayBlock& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

std::string text_at(const TrayBlock& b, std::size_t at, std::size_t size) {
  const char* p = reinterpret_cast<const char*>(b.data() + at);
  return std::string(p, strnlen(p, size));
}

TEST(TrayRecord, MarshalsEveryFieldAtItsOffset) {
  TrayIconRecord r;
  r.cbSize = 488;
  r.hWnd = 0x80001234;
  r.uID = 1;
  r.uFlags = 7;
  r.uCallbackMessage = 123456;
  r.hIcon = 0x2001;
  r.dwState = 0x11;
  r.dwStateMask = 0x22;
  r.uTimeout = 0x33;
  r.dwInfoFlags = 1;
  set_record_text(r.szTip, "tip");
  set_record_text(r.szInfo, "info");
  set_record_text(r.szInfoTitle, "title");
  const TrayBlock b = marshal_tray_record(r);

  const struct {
    std::size_t offset;
    std::uint32_t value;
  } numbers[] = {{0, 488},     {4, 0x80001234}, {8, 1},     {12, 7},    {16, 123456},
                 {20, 0x2001}, {152, 0x11},     {156, 0x22}, {416, 0x33}, {484, 1}};
  for (const auto& n : numbers) EXPECT_EQ(u32_at(b, n.offset), n.value) << "offset " << n.offset;
  EXPECT_EQ(text_at(b, 24, 128), "tip");
  EXPECT_EQ(text_at(b, 160, 256), "info");
  EXPECT_EQ(text_at(b, 420, 64), "title");

  const TrayIconRecord back = unmarshal_tray_record(b);
  EXPECT_EQ(marshal_tray_record(back), b);
}

TEST(TrayRecord, CutsEachTextToItsFieldLessOneByte) {
  const struct {
    const char* field;
    std::size_t offset, size;
  } fields[] = {{"szTip", 24, 128}, {"szInfo", 160, 256}, {"szInfoTitle", 420, 64}};
  for (const auto& f : fields) {
    for (const std::size_t length : {f.size - 2, f.size - 1, f.size, f.size + 50}) {
      TrayIconRecord r;
      const std::string text(length, 'x');
      if (f.offset == 24) set_record_text(r.szTip, text);
      if (f.offset == 160) set_record_text(r.szInfo, text);
      if (f.offset == 420) set_record_text(r.szInfoTitle, text);
      const TrayBlock b = marshal_tray_record(r);
      EXPECT_EQ(text_at(b, f.offset, f.size).size(), std::min(length, f.size - 1))
          << f.field << " with " << length << " bytes";
      EXPECT_EQ(b[f.offset + f.size - 1], 0) << f.field;
    }
  }
  // A shorter text replaces a longer one completely.
  TrayIconRecord r;
  set_record_text(r.szTip, "a long tip");
  set_record_text(r.szTip, "ab");
  EXPECT_EQ(record_text(r.szTip), "ab");
  EXPECT_EQ(r.szTip[3], '\0');
}

std::string u16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string u32(std::uint32_t v) { return u16(v & 0xFFFF) + u16(static_cast<std::uint16_t>(v >> 16)); }

// An icon directory with one entry pointing at (offset, size), followed by payload bytes.
std::string one_entry_icon(std::uint32_t offset, std::uint32_t size, std::size_t payload) {
  std::string ico = u16(0) + u16(1) + u16(1);
  ico += std::string{16, 16, 0, 0} + u16(1) + u16(32) + u32(size) + u32(offset);
  return ico + std::string(payload, '\x5A');
}

TEST(IcoParser, FindsOnlyImagesThatLieWithinTheBytes) {
  const struct {
    const char* name;
    std::string ico;
    int index;
    bool found;
  } cases[] = {
      {"valid", one_entry_icon(22, 10, 10), 0, true},
      {"image ends at the last byte", one_entry_icon(30, 2, 10), 0, true},
      {"empty", "", 0, false},
      {"header only", u16(0) + u16(1) + u16(1), 0, false},
      {"entry cut short", (u16(0) + u16(1) + u16(1)) + std::string(10, '\0'), 0, false},
      {"image one byte beyond the end", one_entry_icon(22, 11, 10), 0, false},
      {"offset beyond the end", one_entry_icon(100, 1, 10), 0, false},
      {"offset plus size wraps around", one_entry_icon(0xFFFFFFF0u, 0x20, 10), 0, false},
      {"size near the maximum", one_entry_icon(22, 0xFFFFFFFFu, 10), 0, false},
      {"empty image", one_entry_icon(22, 0, 10), 0, false},
      {"index beyond the count", one_entry_icon(22, 10, 40), 1, false},
      {"negative index", one_entry_icon(22, 10, 10), -1, false},
      {"not an icon directory", "\x01" + one_entry_icon(22, 10, 10).substr(1), 0, false},
  };
  for (const auto& c : cases) {
    const auto image = find_ico_image(c.ico, c.index);
    EXPECT_EQ(image.has_value(), c.found) << c.name;
    if (image) {
      EXPECT_EQ(image->width, 16) << c.name;
      EXPECT_GE(image->bytes.data(), c.ico.data()) << c.name;
      EXPECT_LE(image->bytes.data() + image->bytes.size(), c.ico.data() + c.ico.size()) << c.name;
    }
  }
}

TEST(ProgramIcon, HasTwo32BitImagesAtTheirPlaces) {
  const std::string& ico = program_icon();
  ASSERT_EQ(ico.size(), 13942u);
  const struct {
    int index, size;
    std::size_t offset, length;
  } entries[] = {{0, 48, 38, 9640}, {1, 32, 9678, 4264}};
  for (const auto& e : entries) {
    const auto image = find_ico_image(ico, e.index);
    ASSERT_TRUE(image) << e.index;
    EXPECT_EQ(image->width, e.size);
    EXPECT_EQ(image->height, e.size);
    EXPECT_EQ(static_cast<std::size_t>(image->bytes.data() - ico.data()), e.offset);
    EXPECT_EQ(image->bytes.size(), e.length);
    const auto* header = reinterpret_cast<const std::uint8_t*>(image->bytes.data());
    EXPECT_EQ(header[0], 40);                        // a bitmap header follows
    EXPECT_EQ(header[14] | header[15] << 8, 32);     // 32 bits per pixel
    EXPECT_EQ(header[8] | header[9] << 8, 2 * e.size);  // colour and mask rows
  }
  EXPECT_FALSE(find_ico_image(ico, 2));
}

class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.configure();
    g.start();
  }
  const hl::TrayHeadless::Call& last_call() const { return g.w.tray.calls().back(); }
  TrayIconRecord last_record() const { return unmarshal_tray_record(last_call().block); }

  GuardWorld g;
};

TEST_F(TrayIconTest, StartUpAddsTheIconWithImageTipAndCallback) {
  ASSERT_FALSE(g.w.tray.calls().empty());
  const auto& add = g.w.tray.calls().front();
  EXPECT_EQ(add.message, kNimAdd);
  const TrayIconRecord r = unmarshal_tray_record(add.block);
  EXPECT_EQ(r.cbSize, 488u);
  EXPECT_EQ(r.hWnd, g.main_window());
  EXPECT_EQ(r.uID, 1u);
  EXPECT_EQ(r.uFlags, 7u);
  EXPECT_EQ(r.uCallbackMessage, 123456u);
  EXPECT_NE(r.hIcon, 0u);
  EXPECT_EQ(record_text(r.szTip), "Tavrin正在保护你的上网安全");
  EXPECT_TRUE(g.w.tray.has_icon(g.main_window(), 1));
}

TEST_F(TrayIconTest, CallbackMessageRunsTheEventAndIsNotPassedOn) {
  std::vector<GuardWorld::Seen> behind;
  g.app->tray.tray_previous_window_procedure = g.recorder_before(g.app->tray.tray_previous_window_procedure, behind);
  const std::size_t calls = g.w.tray.calls().size();
  EXPECT_EQ(g.w.desktop.send_message(g.main_window(), kTrayCallbackMessage, 0, kWmLButtonDown), 0);
  EXPECT_TRUE(behind.empty());
  ASSERT_EQ(g.w.tray.calls().size(), calls + 1);
  EXPECT_EQ(last_call().message, kNimModify);
  const TrayIconRecord r = last_record();
  EXPECT_EQ(r.uFlags, 16u);
  EXPECT_EQ(r.dwInfoFlags, 1u);
  EXPECT_EQ(r.uTimeout, 0u);
  EXPECT_EQ(record_text(r.szInfoTitle), "欢迎使用Tavrin");
  const std::string expected = "当前版本：V 5.8\r\n特征库版本：" +
                               g.text(forms::kMainWindow, forms::mw::kLocalVersionLabel) +
                               "\r\n监控保护状态：" +
                               g.text(forms::kMainWindow, forms::mw::kMonitorStateLabel);
  EXPECT_EQ(record_text(r.szInfo), expected);
}

TEST_F(TrayIconTest, BalloonShowsTheCaptionsOfThatMoment) {
  g.w.gui.set_text(forms::kMainWindow, forms::mw::kLocalVersionLabel, "2010.12.20");
  g.w.gui.set_text(forms::kMainWindow, forms::mw::kMonitorStateLabel, "开启状态");
  handle_tray_event(*g.app, kWmLButtonDown);
  EXPECT_EQ(record_text(last_record().szInfo),
            "当前版本：V 5.8\r\n特征库版本：2010.12.20\r\n监控保护状态：开启状态");
}

TEST_F(TrayIconTest, RightPressOpensThePopUpMenuAndOtherMessagesDoNothing) {
  std::optional<std::uint32_t> nothing;
  g.w.gui.on_popup_menu([&](std::string_view) { return nothing; });
  const std::size_t calls = g.w.tray.calls().size();
  g.w.desktop.send_message(g.main_window(), kTrayCallbackMessage, 0, 0x205);  // right release
  EXPECT_TRUE(g.w.gui.popup_menus_shown().empty());
  g.w.desktop.send_message(g.main_window(), kTrayCallbackMessage, 0, kWmRButtonDown);
  ASSERT_EQ(g.w.gui.popup_menus_shown().size(), 1u);
  EXPECT_EQ(g.w.gui.popup_menus_shown()[0], "右键菜单");
  EXPECT_EQ(g.w.tray.calls().size(), calls);
}

TEST_F(TrayIconTest, DoubleClickShowsAndHidesWithoutTaskbarButton) {
  rt::Gui& gui = g.w.gui;
  ASSERT_FALSE(gui.get(forms::kMainWindow, {}, rt::Prop::Visible).to_bool());
  handle_tray_event(*g.app, kWmLButtonDblClk);
  EXPECT_TRUE(gui.get(forms::kMainWindow, {}, rt::Prop::Visible).to_bool());
  // Normal and centred on the screen, at its form's size: never maximised.
  EXPECT_EQ(gui.get(forms::kMainWindow, {}, rt::Prop::Placement).to_int(), 1);
  const rt::FormSpec& form = forms::main_window();
  EXPECT_EQ(gui.get(forms::kMainWindow, {}, rt::Prop::Width).to_int(), form.width);
  EXPECT_EQ(gui.get(forms::kMainWindow, {}, rt::Prop::Height).to_int(), form.height);
  EXPECT_EQ(gui.get(forms::kMainWindow, {}, rt::Prop::Left).to_int(), (gui.screen_width() - form.width) / 2);
  EXPECT_EQ(gui.get(forms::kMainWindow, {}, rt::Prop::Top).to_int(), (g.w.gui.screen_height() - form.height) / 2);
  handle_tray_event(*g.app, kWmLButtonDblClk);
  EXPECT_FALSE(gui.get(forms::kMainWindow, {}, rt::Prop::Visible).to_bool());
  EXPECT_FALSE(gui.get(forms::kMainWindow, {}, rt::Prop::ShowInTaskbar).to_bool());

  // The menu's show and hide leaves the taskbar setting alone.
  gui.set(forms::kMainWindow, {}, rt::Prop::ShowInTaskbar, true);
  toggle_main_window(*g.app);
  EXPECT_TRUE(gui.get(forms::kMainWindow, {}, rt::Prop::Visible).to_bool());
  toggle_main_window(*g.app);
  EXPECT_FALSE(gui.get(forms::kMainWindow, {}, rt::Prop::Visible).to_bool());
  EXPECT_TRUE(gui.get(forms::kMainWindow, {}, rt::Prop::ShowInTaskbar).to_bool());
}

TEST_F(TrayIconTest, TaskbarCreatedAddsTheIconAgainWithItsTip) {
  show_tray_balloon(*g.app, "t", "b", 1);  // leaves uFlags at 16 in the record
  const std::uint32_t message = g.w.desktop.register_window_message("TaskbarCreated");
  g.w.desktop.send_message(g.main_window(), message, 0, 0);
  EXPECT_EQ(last_call().message, kNimAdd);
  const TrayIconRecord r = last_record();
  EXPECT_EQ(r.uFlags, 7u);
  EXPECT_EQ(r.uCallbackMessage, 123456u);
  EXPECT_NE(r.hIcon, 0u);
  EXPECT_EQ(record_text(r.szTip), "Tavrin正在保护你的上网安全");
  // The callback still works afterwards.
  g.w.desktop.send_message(g.main_window(), kTrayCallbackMessage, 0, kWmLButtonDown);
  EXPECT_EQ(record_text(last_record().szInfoTitle), "欢迎使用Tavrin");
}

TEST_F(TrayIconTest, SecondInstallOnlyModifiesImageAndTip) {
  const int depth = g.w.desktop.procedure_depth(g.main_window());
  const std::uint32_t first_icon = last_record().hIcon;
  install_tray_icon(*g.app, program_icon(), std::string_view("new tip"), true);
  EXPECT_EQ(g.w.desktop.procedure_depth(g.main_window()), depth);
  const auto& calls = g.w.tray.calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 2].message, kNimModify);
  EXPECT_EQ(calls.back().message, kNimModify);
  EXPECT_EQ(record_text(last_record().szTip), "new tip");
  // The replaced image is destroyed once the shell has the new one.
  EXPECT_NE(last_record().hIcon, first_icon);
  const auto& destroyed = g.w.tray.destroyed_icons();
  EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), first_icon), destroyed.end());
}

TEST_F(TrayIconTest, BytesThatGiveNoIconChangeNothing) {
  const std::size_t calls = g.w.tray.calls().size();
  const std::uint32_t icon = g.app->tray.tray_icon_record.hIcon;
  EXPECT_FALSE(update_tray_icon(*g.app, program_icon().substr(0, 100)));
  EXPECT_EQ(g.w.tray.calls().size(), calls);
  EXPECT_EQ(g.app->tray.tray_icon_record.hIcon, icon);
  EXPECT_TRUE(g.w.tray.destroyed_icons().empty());
}

TEST_F(TrayIconTest, WithoutCallbackTheMessageGoesOn) {
  g.app->tray.tray_event_callback = nullptr;
  // Behind the subclass, the test's procedure answers 9 more than the procedures after it.
  std::vector<GuardWorld::Seen> behind;
  g.app->tray.tray_previous_window_procedure = g.recorder_before(g.app->tray.tray_previous_window_procedure, behind, 9);
  const std::size_t calls = g.w.tray.calls().size();
  EXPECT_EQ(g.w.desktop.send_message(g.main_window(), kTrayCallbackMessage, 3, kWmLButtonDown), 9);
  EXPECT_EQ(behind, (std::vector<GuardWorld::Seen>{{g.main_window(), kTrayCallbackMessage, 3, kWmLButtonDown}}));
  // No balloon: the event did not run.
  EXPECT_EQ(g.w.tray.calls().size(), calls);
}

TEST_F(TrayIconTest, RemovalTakesOutTheSubclassAndDeletesTheIcon) {
  const rt::WindowHandle main = g.main_window();
  const int depth = g.w.desktop.procedure_depth(main);
  const std::uint32_t icon = g.app->tray.tray_icon_record.hIcon;
  EXPECT_TRUE(remove_tray_icon(*g.app));
  EXPECT_EQ(g.w.desktop.procedure_depth(main), depth - 1);
  EXPECT_EQ(last_call().message, kNimDelete);
  EXPECT_EQ(last_record().hWnd, main);
  EXPECT_EQ(last_record().uID, 1u);
  EXPECT_FALSE(g.w.tray.has_icon(main, 1));
  const auto& destroyed = g.w.tray.destroyed_icons();
  EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), icon), destroyed.end());
  // The icon's messages no longer reach the event routine.
  const std::size_t calls = g.w.tray.calls().size();
  g.w.desktop.send_message(main, kTrayCallbackMessage, 0, kWmLButtonDown);
  EXPECT_EQ(g.w.tray.calls().size(), calls);
}

TEST_F(TrayIconTest, DestroyingMainWindowRemovesTheIconAndWmDestroyGoesOnToTheRuntime) {
  const rt::WindowHandle main = g.main_window();
  // Behind the session-end watcher, in front of the runtime's own procedure.
  std::vector<GuardWorld::Seen> runtime_side;
  g.app->shell.main_previous_window_procedure =
      g.recorder_before(g.app->shell.main_previous_window_procedure, runtime_side);
  g.w.gui.destroy_window(forms::kMainWindow);
  EXPECT_EQ(last_call().message, kNimDelete);
  EXPECT_FALSE(g.w.tray.has_icon(main, 1));
  EXPECT_FALSE(g.app->tray.subclassed);
  EXPECT_EQ(runtime_side, (std::vector<GuardWorld::Seen>{{main, rt::kWmDestroy, 0, 0}}));
}

}  // namespace
}  // namespace tav
