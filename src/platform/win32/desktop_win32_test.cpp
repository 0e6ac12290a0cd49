#include "platform/win32/desktop_win32.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/win32/com_apartment_win32.h"
#include "platform/win32/test_dispatch_win32.h"
#include "platform/win32/window_handle_win32.h"

namespace w32 {
namespace {

std::string unique(std::string_view base) { return std::string(base) + std::to_string(GetCurrentProcessId()); }

TEST(DesktopWin32, FindsWindowsByClassAndTitleAndNamesTheirClasses) {
  DesktopWin32 desktop;
  const std::string title = unique("寻找 ");
  const rt::WindowHandle window = desktop.create_window_for_testing("TavrinFindTest", title);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(desktop.find_window(std::string_view("TavrinFindTest"), std::string_view(title)), window);
  EXPECT_EQ(desktop.find_window(std::nullopt, std::string_view(title)), window);
  EXPECT_EQ(desktop.find_window(std::nullopt, std::string_view(title + "x")), 0u);
  EXPECT_EQ(desktop.class_name(window), "TavrinFindTest");
  EXPECT_EQ(desktop.class_name(window, 6), "Tavrin");
  EXPECT_EQ(desktop.class_name(0), "");
  // Hidden windows are top-level windows too, each listed once.
  const auto all = desktop.top_level_windows();
  EXPECT_EQ(std::count(all.begin(), all.end(), window), 1);
  desktop.destroy_window_for_testing(window);
  EXPECT_FALSE(desktop.is_window(window));
}

TEST(DesktopWin32, WalksChildrenAndMovesThem) {
  DesktopWin32 desktop;
  const rt::WindowHandle parent = desktop.create_window_for_testing("TavrinTreeTest", "parent");
  const rt::WindowHandle other = desktop.create_window_for_testing("TavrinTreeTest", "other");
  const rt::WindowHandle a = desktop.create_window_for_testing("TavrinTreeTest", "a", parent);
  const rt::WindowHandle b = desktop.create_window_for_testing("TavrinTreeTest", "b", parent);
  const rt::WindowHandle first = desktop.next_child(parent, 0);
  const rt::WindowHandle second = desktop.next_child(parent, first);
  EXPECT_EQ((std::set<rt::WindowHandle>{first, second}), (std::set<rt::WindowHandle>{a, b}));
  EXPECT_EQ(desktop.next_child(parent, second), 0u);
  EXPECT_EQ(desktop.set_parent(a, other), parent);
  EXPECT_EQ(desktop.next_child(other, 0), a);
  EXPECT_EQ(desktop.next_child(parent, 0), b);
  for (auto w : {a, b, parent, other}) desktop.destroy_window_for_testing(w);
}

TEST(DesktopWin32, RegisteredMessagesIgnoreCase) {
  DesktopWin32 desktop;
  const std::uint32_t message = desktop.register_window_message("WM_HTML_GETOBJECT");
  EXPECT_GE(message, 0xC000u);
  EXPECT_EQ(desktop.register_window_message("wm_html_getobject"), message);
  EXPECT_NE(desktop.register_window_message("TaskbarCreated"), message);
}

TEST(DesktopWin32, MessagesWithATimeOutFailOnAGoneWindow) {
  DesktopWin32 desktop;
  const rt::WindowHandle window = desktop.create_window_for_testing("TavrinSendTest", "send");
  const auto answered = desktop.send_message_timeout(window, 0x000E /* WM_GETTEXTLENGTH */, 0, 0,
                                                     rt::kSmtoAbortIfHung, 1000);
  EXPECT_TRUE(answered.ok);
  EXPECT_EQ(answered.result, 4);
  desktop.destroy_window_for_testing(window);
  const auto gone = desktop.send_message_timeout(window, 0x000E, 0, 0, rt::kSmtoAbortIfHung, 1000);
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.result, 0);
}

TEST(DesktopWin32, OpenIconRestoresAMinimisedWindow) {
  DesktopWin32 desktop;
  const rt::WindowHandle window = desktop.create_window_for_testing("TavrinIconTest", "icon");
  ShowWindow(hwnd_of(window), SW_SHOWMINIMIZED);
  ASSERT_TRUE(IsIconic(hwnd_of(window)));
  EXPECT_TRUE(desktop.open_icon(window));
  EXPECT_FALSE(IsIconic(hwnd_of(window)));
  desktop.destroy_window_for_testing(window);
}

TEST(DesktopWin32, RestoringTheWindowsOwnProcedureEmptiesTheChain) {
  DesktopWin32 desktop;
  const rt::WindowHandle window = desktop.create_window_for_testing("TavrinChainTest", "chain");
  int calls = 0;
  rt::ProcedureRef below = 0;
  below = desktop.set_window_procedure(window, [&](rt::WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
    ++calls;
    return desktop.call_window_procedure(below, h, m, w, l);
  });
  ASSERT_NE(below, 0u);
  EXPECT_EQ(desktop.send_message(window, 0x000E, 0, 0), 5);  // "chain", through DefWindowProcW
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(desktop.restore_window_procedure(window, below));
  EXPECT_EQ(desktop.procedure_depth_for_testing(window), 0);
  desktop.send_message(window, 0x000E, 0, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(desktop.restore_window_procedure(window, 999999));
  desktop.destroy_window_for_testing(window);
}

IID html_document_iid() {
  IID iid;
  std::memcpy(&iid, rt::kIidHtmlDocument, sizeof iid);
  return iid;
}

TEST(DesktopWin32, TheAnswerOfADocumentWindowBecomesItsDocument) {
  ComApartment com;
  DesktopWin32 desktop;
  auto document = testing::TestDispatch::make({html_document_iid()});
  document->add_text(L"title", L"页面");
  // What a document window answers: the document marshalled for the interface.
  const LRESULT answer = LresultFromObject(html_document_iid(), 0, document.get());
  ASSERT_GT(answer, 0);
  rt::Object page = desktop.object_from_lresult(answer, rt::kIidHtmlDocument);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.get("TITLE").to_text(), "页面");
  page.release();
  EXPECT_EQ(document->references(), 1u);
}

TEST(DesktopWin32, NoOrAForeignAnswerGivesNoDocument) {
  ComApartment com;
  DesktopWin32 desktop;
  EXPECT_TRUE(desktop.object_from_lresult(0, rt::kIidHtmlDocument).empty());
  EXPECT_TRUE(desktop.object_from_lresult(5, rt::kIidHtmlDocument).empty());
  EXPECT_TRUE(desktop.object_from_lresult(-1, rt::kIidHtmlDocument).empty());
}

}  // namespace
}  // namespace w32
