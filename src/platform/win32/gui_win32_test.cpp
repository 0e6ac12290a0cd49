// The Windows GUI on real windows under the display: what only real windows can show
// (styles, owners, layered windows, the procedure chain
// of a real window). The rules that every GUI back end shares are in the contract tests.
#include "platform/win32/gui_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/desktop_win32.h"
#include "platform/win32/window_handle_win32.h"

namespace w32 {
namespace {

using rt::ControlKind;
using rt::Event;
using rt::Prop;

constexpr rt::ControlSpec kControls[] = {
    {ControlKind::TabControl, "tabs", 1, 8, 8, 300, 200, "", 0, {}, -1, "one\ntwo"},
    {ControlKind::GroupBox, "group", 2, 8, 30, 200, 150, "", 0, "tabs", 0},
    {ControlKind::EditBox, "log", 3, 8, 20, 180, 100, "", rt::kMultiLine | rt::kVScroll | rt::kNoTextLimit, "group"},
    {ControlKind::EditBox, "plain", 4, 320, 8, 100, 60, "", rt::kMultiLine},
    {ControlKind::EditBox, "secret", 5, 320, 80, 100, 20, "", rt::kPassword},
    {ControlKind::Hyperlink, "link", 6, 8, 40, 80, 16, "关闭", 0, "tabs", 1},
    {ControlKind::Button, "button", 7, 320, 110, 80, 24, "OK"},
    {ControlKind::Slider, "slider", 8, 320, 140, 100, 24, "", 0, {}, -1, {}, 3, 0, 10},
    {ControlKind::ComboBox, "combo", 9, 320, 170, 100, 20, "", 0, {}, -1, "a\nb\nc"},
    {ControlKind::Timer, "timer", 10, 0, 0, 0, 0, ""},
};

constexpr rt::MenuItemSpec kMenus[] = {
    {"File", "File", 100, "", 0},
    {"File", "Quit", 101, "on_menu"},
    {"Popup", "Popup", 200, "", 0, true},
    {"Popup", "First", 201, "on_menu"},
    {"Popup", "-", 202, ""},
    {"Popup", "Second", 203, "on_menu"},
};

constexpr rt::EventBinding kEvents[] = {
    {"", Event::Created, "on_created"},
    {"", Event::CanBeClosed, "on_can_be_closed"},
    {"", Event::Destroyed, "on_destroyed"},
    {"button", Event::Clicked, "on_clicked"},
    {"link", Event::LeftPress, "on_link"},
    {"slider", Event::SliderMoved, "on_slider"},
    {"combo", Event::Selected, "on_combo"},
};

constexpr rt::FormSpec kForm{"TestWindow", 1, "测试窗口", 40, 40, 460, 320, kControls, kMenus, kEvents};
constexpr rt::FormSpec kModal{"ModalWindow", 2, "Modal", 60, 60, 200, 120, {}, {}, kEvents};

std::string unique_title() { return "窗口 " + std::to_string(GetCurrentProcessId()); }

class GuiWin32Test : public testing::Test {
 protected:
  void SetUp() override {
    add("on_created", [this](const rt::EventArgs& a) {
      journal.push_back("created " + std::string(a.window));
      if (on_created) on_created(a);
      return false;
    });
    add("on_can_be_closed", [this](const rt::EventArgs& a) {
      journal.push_back("can_be_closed " + std::string(a.window));
      return may_close;
    });
    add("on_destroyed", [this](const rt::EventArgs& a) {
      journal.push_back("destroyed " + std::string(a.window));
      return false;
    });
    for (const char* name : {"on_clicked", "on_link", "on_slider", "on_combo", "on_menu"}) {
      add(name, [this, name](const rt::EventArgs& a) {
        journal.push_back(std::string(name) + " " + std::string(a.control) + " " + std::to_string(a.arg));
        return false;
      });
    }
    gui.set_handlers(handlers);
  }

  void add(std::string_view name, rt::Handler h) { handlers.add(name, std::move(h)); }
  HWND hwnd(std::string_view control = {}) { return hwnd_of(gui.window_handle(kForm.key, control)); }

  DesktopWin32 desktop;
  GuiWin32 gui;
  rt::HandlerRegistry handlers;
  std::vector<std::string> journal;
  std::function<void(const rt::EventArgs&)> on_created;
  bool may_close = true;
};

TEST_F(GuiWin32Test, BuildsRealControlsFromTheTable) {
  ASSERT_TRUE(gui.load_window(kForm, false));
  EXPECT_EQ(journal, (std::vector<std::string>{"created TestWindow"}));
  EXPECT_EQ(gui.text(kForm.key, {}), "测试窗口");
  // Other test processes show the same form at the same time: this one gets a title of
  // its own before it is looked for.
  const std::string title = unique_title();
  gui.set_text(kForm.key, {}, title);
  EXPECT_EQ(desktop.find_window(std::string_view("TavrinForm"), std::string_view(title)),
            gui.window_handle(kForm.key));
  EXPECT_TRUE(IsWindowVisible(hwnd()));
  EXPECT_TRUE(GetWindowLongW(hwnd("secret"), GWL_STYLE) & ES_PASSWORD);
  const LONG log_style = GetWindowLongW(hwnd("log"), GWL_STYLE);
  EXPECT_TRUE((log_style & ES_MULTILINE) && (log_style & WS_VSCROLL));
  EXPECT_TRUE(GetWindowLongW(hwnd("link"), GWL_STYLE) & SS_NOTIFY);
  // Every control is a child of the form window itself, at its containers' offsets.
  EXPECT_EQ(GetParent(hwnd("log")), hwnd());
  RECT log;
  GetWindowRect(hwnd("log"), &log);
  MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&log), 2);
  EXPECT_EQ(log.left, 8 + 8 + 8);
  EXPECT_EQ(log.top, 8 + 30 + 20);
  EXPECT_EQ(gui.window_handle(kForm.key, "timer"), 0u);
  // The menu bar holds the menu-bar titles only; the pop-up menu is not on it.
  EXPECT_EQ(GetMenuItemCount(GetMenu(hwnd())), 1);
}

TEST_F(GuiWin32Test, AWindowHiddenDuringItsLoadIsNeverShown) {
  on_created = [this](const rt::EventArgs&) {
    gui.set(kForm.key, {}, Prop::Placement, std::int32_t{2});
    gui.set(kForm.key, {}, Prop::Visible, false);
  };
  ASSERT_TRUE(gui.load_window(kForm, false));
  EXPECT_FALSE(IsWindowVisible(hwnd()));
  EXPECT_FALSE(gui.get(kForm.key, {}, Prop::Visible).to_bool());
  EXPECT_EQ(gui.get(kForm.key, {}, Prop::Placement).to_int(), 2);
  // Shown again, it comes back with the placement it was given.
  gui.set(kForm.key, {}, Prop::Visible, true);
  EXPECT_TRUE(IsWindowVisible(hwnd()));
  EXPECT_TRUE(IsIconic(hwnd()));
}

TEST_F(GuiWin32Test, UserActionsRaiseTheirEventsAndProgramChangesDoNot) {
  ASSERT_TRUE(gui.load_window(kForm, false));
  journal.clear();
  SendMessageW(hwnd("button"), BM_CLICK, 0, 0);
  SendMessageW(hwnd("link"), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  // The slider: a change by the program raises nothing, a user's move does.
  gui.set(kForm.key, "slider", Prop::Position, std::int32_t{5});
  SendMessageW(hwnd("slider"), TBM_SETPOS, TRUE, 7);
  SendMessageW(hwnd(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(hwnd("slider")));
  gui.set(kForm.key, "combo", Prop::Selection, std::int32_t{1});
  SendMessageW(hwnd("combo"), CB_SETCURSEL, 2, 0);
  SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd("combo")), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(hwnd("combo")));
  EXPECT_EQ(journal, (std::vector<std::string>{"on_clicked button 0", "on_link link 0",
                                               "on_slider slider 7", "on_combo combo 2"}));
  EXPECT_EQ(gui.get(kForm.key, "slider", Prop::Position).to_int(), 7);
  EXPECT_EQ(gui.text(kForm.key, "combo"), "c");
}

TEST_F(GuiWin32Test, TabPagesShowOnlyTheirOwnControls) {
  ASSERT_TRUE(gui.load_window(kForm, false));
  EXPECT_TRUE(IsWindowVisible(hwnd("log")));
  EXPECT_FALSE(IsWindowVisible(hwnd("link")));
  gui.set(kForm.key, "tabs", Prop::Tab, std::int32_t{1});
  EXPECT_FALSE(IsWindowVisible(hwnd("log")));
  EXPECT_TRUE(IsWindowVisible(hwnd("link")));
  EXPECT_EQ(gui.get(kForm.key, "tabs", Prop::Tab).to_int(), 1);
  // A hidden container hides what it holds; the controls keep their own visibility.
  gui.set(kForm.key, "tabs", Prop::Tab, std::int32_t{0});
  gui.set(kForm.key, "group", Prop::Visible, false);
  EXPECT_FALSE(IsWindowVisible(hwnd("log")));
  EXPECT_TRUE(gui.get(kForm.key, "log", Prop::Visible).to_bool());
}

TEST_F(GuiWin32Test, WindowPropertiesReachTheRealWindow) {
  ASSERT_TRUE(gui.load_window(kForm, false));
  gui.set(kForm.key, {}, Prop::Translucency, std::int32_t{230});
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
  ASSERT_TRUE(GetLayeredWindowAttributes(hwnd(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 230);
  EXPECT_EQ(gui.get(kForm.key, {}, Prop::Translucency).to_int(), 230);
  // Out of the taskbar: the window gets an owner, which keeps a window's button away.
  EXPECT_EQ(GetWindow(hwnd(), GW_OWNER), nullptr);
  gui.set(kForm.key, {}, Prop::ShowInTaskbar, false);
  EXPECT_NE(GetWindow(hwnd(), GW_OWNER), nullptr);
  EXPECT_FALSE(gui.get(kForm.key, {}, Prop::ShowInTaskbar).to_bool());
  const std::string title = unique_title();
  gui.set_text(kForm.key, {}, title);
  EXPECT_EQ(desktop.find_window(std::nullopt, std::string_view(title)), gui.window_handle(kForm.key));
}

TEST_F(GuiWin32Test, AModalWindowDisablesItsOwnerUntilItCloses) {
  ASSERT_TRUE(gui.load_window(kForm, false));
  bool owner_enabled_while_open = true;
  add("on_created", [&](const rt::EventArgs& a) {
    // The close request is handled by the modal window's own loop.
    if (a.window == kModal.key) PostMessageW(hwnd_of(gui.window_handle(kModal.key)), WM_CLOSE, 0, 0);
    return false;
  });
  add("on_can_be_closed", [&](const rt::EventArgs&) {
    owner_enabled_while_open = IsWindowEnabled(hwnd()) != FALSE;
    return true;
  });
  SetActiveWindow(hwnd());
  ASSERT_TRUE(gui.load_window(kModal, true));
  EXPECT_FALSE(gui.is_loaded(kModal.key));
  EXPECT_FALSE(owner_enabled_while_open);
  EXPECT_TRUE(IsWindowEnabled(hwnd()));
}

TEST_F(GuiWin32Test, TheCloseBoxAsksTheHandlerFirst) {
  ASSERT_TRUE(gui.load_window(kForm, false));
  may_close = false;
  SendMessageW(hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(gui.is_loaded(kForm.key));
  may_close = true;
  journal.clear();
  gui.close_window(kForm.key);
  EXPECT_FALSE(gui.is_loaded(kForm.key));
  EXPECT_EQ(journal, (std::vector<std::string>{"can_be_closed TestWindow", "destroyed TestWindow"}));
}

TEST_F(GuiWin32Test, MenuItemsRunTheirHandlersWithTheirNumbers) {
  ASSERT_TRUE(gui.load_window(kForm, false));
  journal.clear();
  gui.on_popup_menu_for_testing([](std::string_view menu) -> std::optional<std::uint32_t> {
    return menu == "Popup" ? std::optional<std::uint32_t>(203) : std::nullopt;
  });
  gui.popup_menu(kForm.key, "Popup");
  // The menu bar's item, as the user picks it.
  const HMENU file = GetSubMenu(GetMenu(hwnd()), 0);
  SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(GetMenuItemID(file, 0), 0), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"on_menu  203", "on_menu  101"}));
}

// Runs in the pop-up menu's own loop: notes whether this process's menu is on the screen,
// and closes it once seen, or after a while.
bool g_menu_seen = false;
DWORD g_menu_opened = 0;
void CALLBACK close_menu_once_seen(HWND, UINT, UINT_PTR, DWORD) {
  const HWND menu = FindWindowW(L"#32768", nullptr);
  DWORD process = 0;
  if (menu) GetWindowThreadProcessId(menu, &process);
  if (menu && IsWindowVisible(menu) && process == GetCurrentProcessId()) g_menu_seen = true;
  if (g_menu_seen || GetTickCount() - g_menu_opened > 3000) EndMenu();
}

TEST_F(GuiWin32Test, AHiddenWindowsPopUpMenuIsShown) {
  // The guard opens its tray menu while its window is hidden in the notification area.
  ASSERT_TRUE(gui.load_window(kForm, false));
  gui.set(kForm.key, {}, Prop::Visible, false);
  journal.clear();
  g_menu_seen = false;
  g_menu_opened = GetTickCount();
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, &close_menu_once_seen);
  gui.popup_menu(kForm.key, "Popup");
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_menu_seen);
  EXPECT_TRUE(journal.empty()) << "a menu closed without a choice runs nothing";
  EXPECT_FALSE(IsWindowVisible(hwnd()));
}

TEST_F(GuiWin32Test, TheChainOfProceduresRunsInFrontOfTheWindowsOwn) {
  ASSERT_TRUE(gui.load_window(kForm, false));
  const rt::WindowHandle main = gui.window_handle(kForm.key);
  std::vector<std::string> seen;
  rt::ProcedureRef below_first = 0, below_second = 0;
  below_first = desktop.set_window_procedure(main, [&](rt::WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
    if (m == rt::kWmUser + 1 || m == rt::kWmDestroy) seen.push_back("first");
    return desktop.call_window_procedure(below_first, h, m, w, l);
  });
  below_second = desktop.set_window_procedure(main, [&](rt::WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
    if (m == rt::kWmUser + 1) {
      seen.push_back("second");
      return 7 + desktop.call_window_procedure(below_second, h, m, w, l);
    }
    if (m == rt::kWmDestroy) {
      // Takes itself out on the way, as the tray's subclass does.
      seen.push_back("second");
      desktop.restore_window_procedure(h, below_second);
    }
    return desktop.call_window_procedure(below_second, h, m, w, l);
  });
  EXPECT_NE(below_first, 0u);
  EXPECT_NE(below_second, below_first);
  EXPECT_EQ(desktop.procedure_depth_for_testing(main), 2);
  EXPECT_EQ(desktop.send_message(main, rt::kWmUser + 1, 0, 0), 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "first"}));
  seen.clear();
  journal.clear();
  gui.destroy_window(kForm.key);
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(journal, (std::vector<std::string>{"destroyed TestWindow"}));
}

TEST_F(GuiWin32Test, EndingFromTheLoadReturnsTheCodeFromTheLoop) {
  on_created = [this](const rt::EventArgs&) { gui.end_program(3); };
  ASSERT_TRUE(gui.load_window(kForm, false));
  EXPECT_TRUE(gui.ending());
  EXPECT_FALSE(gui.load_window(kModal, true));
  EXPECT_EQ(gui.run_message_loop(), 3);
  EXPECT_FALSE(gui.is_loaded(kForm.key));
  // No event runs while the program ends, not even the window's "destroyed".
  EXPECT_EQ(journal, (std::vector<std::string>{"created TestWindow"}));
}

TEST_F(GuiWin32Test, DestroyingTheStartupWindowEndsTheLoopWithZero) {
  ASSERT_TRUE(gui.load_window(kForm, false));
  PostMessageW(hwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(gui.run_message_loop(), 0);
}

}  // namespace
}  // namespace w32
