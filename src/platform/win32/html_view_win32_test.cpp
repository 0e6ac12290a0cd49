// The hypertext view on real windows. Whether a browser is hosted depends on the machine
// (its host library, its browser, the GUI thread's COM apartment); under Wine a browser
// object is hosted even though the test prefix has no engine to render pages. Either way
// the view must have a window, keep the address last set, and never stall the program.
#include "platform/win32/html_view_win32.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/com_apartment_win32.h"
#include "platform/win32/gui_win32.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_handle_win32.h"
#include "runtime/native.h"

namespace w32 {
namespace {

using rt::ControlKind;
using rt::Prop;

constexpr rt::ControlSpec kControls[] = {
    {ControlKind::HtmlView, "view", 1, 8, 8, 200, 150, ""},
    {ControlKind::HtmlView, "hidden", 2, 8, 8, 16, 24, "", rt::kHidden},
};
constexpr rt::FormSpec kForm{"HtmlWindow", 1, "超文本", 40, 40, 260, 220, kControls, {}, {}};

std::wstring class_of(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// Sets two addresses in turn, lets whatever the browser started run, and checks that the
// view still has its window and reads back the second address.
void expect_navigates(GuiWin32& gui, std::string_view control) {
  const std::string second = "C:\\没有的文件夹\\fw.html";
  gui.set(kForm.key, control, Prop::HtmlAddress, rt::Variant(std::string("about:blank")));
  gui.set(kForm.key, control, Prop::HtmlAddress, rt::Variant(second));
  for (int i = 0; i < 20; ++i) gui.process_events();
  EXPECT_EQ(gui.get(kForm.key, control, Prop::HtmlAddress).to_text(), second);
  EXPECT_TRUE(IsWindow(hwnd_of(gui.window_handle(kForm.key, control))));
}

// Runs with and without the GUI thread's COM apartment, which the host may need to create
// its control; the apartment is opened before the GUI and closed after it, as in the
// programs.
class HtmlViewWin32Test : public testing::TestWithParam<bool> {
 protected:
  HtmlViewWin32Test() {
    if (GetParam()) m_com.emplace();
    m_gui.emplace();
  }
  ~HtmlViewWin32Test() override { m_gui.reset(); }

  GuiWin32& gui() { return *m_gui; }
  HWND hwnd(std::string_view control = {}) { return hwnd_of(gui().window_handle(kForm.key, control)); }

 private:
  std::optional<ComApartment> m_com;
  std::optional<GuiWin32> m_gui;
};

TEST_P(HtmlViewWin32Test, HasAWindowAndReadsBackTheLastAddress) {
  ASSERT_TRUE(gui().load_window(kForm, false));
  const HWND view = hwnd("view");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetParent(view), hwnd());
  EXPECT_EQ(gui().get(kForm.key, "view", Prop::HtmlAddress).to_text(), "");
  // A view that hosts a browser is the host's window; any other is the placeholder.
  EXPECT_EQ(class_of(view) == L"AtlAxWin", hosts_browser(view));
  // Wine's browser object is its own and is created without a page engine, so there a
  // placeholder would mean that hosting itself broke.
  if (rt::native_system_is_wine()) {
    EXPECT_TRUE(hosts_browser(view));
  }
  expect_navigates(gui(), "view");
  // A hidden view navigates just the same: the program sends reports through one.
  EXPECT_FALSE(IsWindowVisible(hwnd("hidden")));
  expect_navigates(gui(), "hidden");
  // The text of the host's window names what it hosts; the program's text is its own.
  EXPECT_EQ(gui().get(kForm.key, "view", Prop::Text).to_text(), "");
}

// Where a browser is hosted, it is given each address in turn, converted from code page
// 936; the location changes once the messages of the navigation have run.
TEST_P(HtmlViewWin32Test, AHostedBrowserIsSentToEachAddress) {
  ASSERT_TRUE(gui().load_window(kForm, false));
  const HWND view = hwnd("view");
  if (!hosts_browser(view)) GTEST_SKIP() << "no browser is hosted on this machine";
  for (const char* address : {"about:blank#超文本", "about:blank#第二页"}) {
    gui().set(kForm.key, "view", Prop::HtmlAddress, rt::Variant(std::string(address)));
    const std::wstring expected = wide_from_cp936(address);
    for (int i = 0; i < 200 && browser_location_for_testing(view) != expected; ++i) gui().process_events();
    EXPECT_TRUE(browser_location_for_testing(view) == expected) << address;
  }
}

TEST_P(HtmlViewWin32Test, ClosingTheWindowWhileAPageLoadsLeavesNothingBehind) {
  ASSERT_TRUE(gui().load_window(kForm, false));
  gui().set(kForm.key, "view", Prop::HtmlAddress, rt::Variant(std::string("about:blank")));
  gui().destroy_window(kForm.key);
  for (int i = 0; i < 20; ++i) gui().process_events();
  EXPECT_FALSE(gui().is_loaded(kForm.key));
  // A second load builds the view afresh.
  ASSERT_TRUE(gui().load_window(kForm, false));
  expect_navigates(gui(), "view");
}

// Where the host cannot provide a browser, the view is the placeholder and behaves the same.
TEST_P(HtmlViewWin32Test, WithoutTheHostTheViewIsThePlaceholder) {
  disable_browser_host_for_testing(true);
  const bool loaded = gui().load_window(kForm, false);
  disable_browser_host_for_testing(false);
  ASSERT_TRUE(loaded);
  const HWND view = hwnd("view");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(class_of(view), L"Static");
  EXPECT_FALSE(hosts_browser(view));
  expect_navigates(gui(), "view");
}

INSTANTIATE_TEST_SUITE_P(Apartment, HtmlViewWin32Test, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithCom" : "WithoutCom";
                         });

TEST(HtmlViewWin32, WindowsThatHostNoBrowserAreNotNavigated) {
  EXPECT_FALSE(hosts_browser(nullptr));
  EXPECT_FALSE(navigate_html_view(nullptr, "about:blank"));
  const HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(hosts_browser(plain));
  EXPECT_FALSE(navigate_html_view(plain, "about:blank"));
  DestroyWindow(plain);
}

}  // namespace
}  // namespace w32
