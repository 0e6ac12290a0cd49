#include "platform/headless/desktop_headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hl {
namespace {

// A document object of no particular kind.
class AnyDocument : public rt::ObjectImpl {
 public:
  rt::Variant get(std::string_view, const std::vector<rt::Variant>&) override { return {}; }
  bool put(std::string_view, const rt::Variant&) override { return false; }
  rt::Variant call(std::string_view, const std::vector<rt::Variant>&) override { return {}; }
};

using rt::WindowHandle;

constexpr std::uint32_t kTestMessage = 0x8001;

// A window whose chain records which procedure saw each message, as "<name>:<message>".
struct ChainFixture {
  DesktopHeadless desktop;
  std::vector<std::string> seen;
  WindowHandle window = 0;

  ChainFixture() {
    window = desktop.add_window("Form", "main", 0, [this](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) {
      seen.push_back("own:" + std::to_string(m));
      return std::intptr_t{7};
    });
  }

  // Installs a subclass that notes the message and passes it to the procedure it replaced.
  rt::ProcedureRef subclass(const std::string& name, WindowHandle on) {
    auto previous = std::make_shared<rt::ProcedureRef>(0);
    *previous = desktop.set_window_procedure(
        on, [this, name, previous](WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
          seen.push_back(name + ":" + std::to_string(m));
          return desktop.call_window_procedure(*previous, h, m, w, l);
        });
    return *previous;
  }
};

TEST(DesktopHeadlessTest, MessagesRunThroughTheChainFrontFirstAndRestoreTakesSubclassesOut) {
  ChainFixture f;
  const rt::ProcedureRef own = f.subclass("watcher", f.window);
  const rt::ProcedureRef watcher = f.subclass("tray", f.window);
  EXPECT_NE(own, 0u);
  EXPECT_NE(watcher, own);
  EXPECT_EQ(f.desktop.procedure_depth(f.window), 3);

  EXPECT_EQ(f.desktop.send_message(f.window, kTestMessage, 0, 0), 7);
  EXPECT_EQ(f.seen, (std::vector<std::string>{"tray:32769", "watcher:32769", "own:32769"}));

  // Putting back the procedure that the tray subclass replaced takes the tray out.
  f.seen.clear();
  EXPECT_TRUE(f.desktop.restore_window_procedure(f.window, watcher));
  EXPECT_EQ(f.desktop.procedure_depth(f.window), 2);
  f.desktop.send_message(f.window, kTestMessage, 0, 0);
  EXPECT_EQ(f.seen, (std::vector<std::string>{"watcher:32769", "own:32769"}));

  // A ref of another window, or an unknown one, is refused and changes nothing.
  const WindowHandle other = f.desktop.add_window("Form", "other", 0, [](auto...) { return std::intptr_t{0}; });
  const rt::ProcedureRef other_own = f.subclass("x", other);
  EXPECT_FALSE(f.desktop.restore_window_procedure(f.window, other_own));
  EXPECT_FALSE(f.desktop.restore_window_procedure(f.window, 999999));
  EXPECT_EQ(f.desktop.procedure_depth(f.window), 2);
}

TEST(DesktopHeadlessTest, DestroySendsWmDestroyThroughEachChainParentBeforeChildren) {
  ChainFixture f;
  f.subclass("tray", f.window);
  const auto note = [&f](const std::string& name) {
    return [&f, name](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) {
      f.seen.push_back(name + ":" + std::to_string(m));
      return std::intptr_t{0};
    };
  };
  const WindowHandle child_a = f.desktop.add_window("Child", "a", f.window, note("a"));
  const WindowHandle grandchild = f.desktop.add_window("Child", "a1", child_a, note("a1"));
  const WindowHandle child_b = f.desktop.add_window_last("Child", "b", f.window);
  f.subclass("b", child_b);  // a window without its own procedure still takes subclasses

  f.desktop.destroy(f.window);
  EXPECT_EQ(f.seen, (std::vector<std::string>{"tray:2", "own:2", "a:2", "a1:2", "b:2"}));
  for (WindowHandle h : {f.window, child_a, grandchild, child_b}) EXPECT_FALSE(f.desktop.is_window(h));
  EXPECT_TRUE(f.desktop.top_level_windows().empty());
  // Procedures of a destroyed window are gone: calling one answers 0 and runs nothing.
  f.seen.clear();
  EXPECT_EQ(f.desktop.send_message(f.window, kTestMessage, 0, 0), 0);
  EXPECT_TRUE(f.seen.empty());
}

TEST(DesktopHeadlessTest, ProcedureMayDestroyItsOwnWindowWhileHandlingAMessage) {
  DesktopHeadless desktop;
  int destroys = 0;
  WindowHandle window = 0;
  window = desktop.add_window("Form", "", 0, [&](WindowHandle h, std::uint32_t m, std::uintptr_t, std::intptr_t) {
    if (m == rt::kWmClose) desktop.destroy(h);
    if (m == rt::kWmDestroy) ++destroys;
    return std::intptr_t{0};
  });
  desktop.send_message(window, rt::kWmClose, 0, 0);
  EXPECT_FALSE(desktop.is_window(window));
  EXPECT_EQ(destroys, 1);
}

TEST(DesktopHeadlessTest, FindWindowMatchesLikeWindows) {
  DesktopHeadless desktop;
  const WindowHandle bottom = desktop.add_window("Notepad", "Tavrinnet 5.8");
  const WindowHandle hidden = desktop.add_window("IEFrame", "Page - Browser");
  desktop.set_visible(hidden, false);
  const WindowHandle top = desktop.add_window("TavrinForm", "Tavrinnet 5.8");
  struct Case {
    std::optional<std::string_view> class_name, title;
    WindowHandle expected;
  };
  const Case cases[] = {
      {std::nullopt, "Tavrinnet 5.8", top},  // the first in Z order
      {"Notepad", "Tavrinnet 5.8", bottom},
      {"notepad", std::nullopt, bottom},            // class names ignore case
      {std::nullopt, "TAVRINNET 5.8", top},         // so do titles, as FindWindow compares them
      {std::nullopt, "Tavrinnet 5.9", 0},           // one character differs
      {std::nullopt, "Tavrinnet 5.8 ", 0},
      {"IEFrame", std::nullopt, hidden},            // hidden windows count
      {std::nullopt, std::nullopt, top},
      {"Edit", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop.find_window(c.class_name, c.title), c.expected)
        << (c.class_name ? *c.class_name : "(any)") << " / " << (c.title ? *c.title : "(any)");
  }
}

// The first descendant of the class, depth-first and pre-order, as the page attach walks.
WindowHandle first_descendant(const rt::Desktop& d, WindowHandle parent, std::string_view cls) {
  for (WindowHandle child = d.next_child(parent, 0); child != 0; child = d.next_child(parent, child)) {
    if (d.class_name(child, 255) == cls) return child;
    if (WindowHandle found = first_descendant(d, child, cls)) return found;
  }
  return 0;
}

TEST(DesktopHeadlessTest, ChildWalkFollowsZOrderWithHandlesAboveTheSignedRange) {
  DesktopHeadless desktop;
  desktop.set_next_handle_for_testing(0xFFFFFFF8u);  // wraps past the top, skipping 0
  const WindowHandle frame = desktop.add_window("IEFrame", "");
  const WindowHandle second = desktop.add_window("Internet Explorer_Server", "", frame);
  const WindowHandle first = desktop.add_window("TabWindowClass", "", frame);  // on top of second
  const WindowHandle wrong_case = desktop.add_window("internet explorer_server", "", first);
  const WindowHandle grandchild = desktop.add_window_last("Internet Explorer_Server", "", first);
  const WindowHandle last = desktop.add_window_last("Shell DocObject View", "", frame);

  EXPECT_GE(frame, 0x80000000u);
  EXPECT_EQ(desktop.children(frame), (std::vector<WindowHandle>{first, second, last}));
  EXPECT_EQ(desktop.next_child(frame, 0), first);
  EXPECT_EQ(desktop.next_child(frame, first), second);
  EXPECT_EQ(desktop.next_child(frame, last), 0u);
  EXPECT_EQ(desktop.next_child(frame, grandchild), 0u);  // not a child of frame
  EXPECT_EQ(desktop.next_child(0, 0), frame);            // the desktop's children
  // The grandchild under the first child comes before the second child, and a class name
  // in another case does not match.
  EXPECT_EQ(first_descendant(desktop, frame, "Internet Explorer_Server"), grandchild);
  EXPECT_NE(wrong_case, 0u);
  for (WindowHandle h : {frame, first, second, wrong_case, grandchild, last}) EXPECT_NE(h, 0u);
}

TEST(DesktopHeadlessTest, ClassNamesAreCutToTheLimit) {
  DesktopHeadless desktop;
  const WindowHandle w = desktop.add_window("Internet Explorer_Server", "");
  EXPECT_EQ(desktop.class_name(w, 255), "Internet Explorer_Server");
  EXPECT_EQ(desktop.class_name(w, 8), "Internet");
  EXPECT_EQ(desktop.class_name(w, 0), "");
  EXPECT_EQ(desktop.class_name(12345, 255), "");
}

TEST(DesktopHeadlessTest, RegisteredMessagesAreStablePerNameIgnoringCase) {
  DesktopHeadless desktop;
  const std::uint32_t taskbar = desktop.register_window_message("TaskbarCreated");
  const std::uint32_t html = desktop.register_window_message("WM_HTML_GETOBJECT");
  EXPECT_GE(taskbar, 0xC000u);
  EXPECT_LE(taskbar, 0xFFFFu);
  EXPECT_NE(taskbar, html);
  EXPECT_EQ(desktop.register_window_message("taskbarcreated"), taskbar);
  EXPECT_EQ(desktop.register_window_message("wm_html_getobject"), html);
  EXPECT_EQ(desktop.register_window_message(""), 0u);
}

TEST(DesktopHeadlessTest, TimedMessagesToDocumentWindowsHungAndSilentWindows) {
  DesktopHeadless desktop;
  // The desktop hands over whatever document the window holds.
  const rt::Object doc(std::make_shared<AnyDocument>());
  const WindowHandle frame = desktop.add_browser_window("a page", doc);
  EXPECT_EQ(desktop.title(frame), "a page - Windows Internet Explorer");
  const WindowHandle server = first_descendant(desktop, frame, "Internet Explorer_Server");
  const std::uint32_t get_object = desktop.register_window_message("WM_HTML_GETOBJECT");

  // A bound document window answers with a number that stands for its document once.
  const rt::SendResult answer = desktop.send_message_timeout(server, get_object, 0, 0, rt::kSmtoAbortIfHung, 1000);
  ASSERT_TRUE(answer.ok);
  ASSERT_NE(answer.result, 0);
  std::uint8_t wrong_iid[16] = {};
  EXPECT_TRUE(desktop.object_from_lresult(answer.result, wrong_iid).empty());
  const rt::Object got = desktop.object_from_lresult(answer.result, rt::kIidHtmlDocument);
  EXPECT_EQ(got, doc);
  EXPECT_TRUE(desktop.object_from_lresult(answer.result, rt::kIidHtmlDocument).empty());
  EXPECT_TRUE(desktop.object_from_lresult(0, rt::kIidHtmlDocument).empty());
  EXPECT_TRUE(desktop.object_from_lresult(answer.result + 100, rt::kIidHtmlDocument).empty());

  // Other windows and other messages answer 0.
  EXPECT_EQ(desktop.send_message_timeout(frame, get_object, 0, 0, rt::kSmtoAbortIfHung, 1000).result, 0);
  EXPECT_EQ(desktop.send_message_timeout(server, kTestMessage, 0, 0, 0, 1000).result, 0);

  struct Case {
    const char* name;
    bool hung, silent;
    std::uint32_t flags;
  };
  const Case failing[] = {
      {"hung, abort if hung", true, false, rt::kSmtoAbortIfHung},
      {"hung, waiting out the time-out", true, false, 0},
      {"silent", false, true, rt::kSmtoAbortIfHung},
  };
  for (const Case& c : failing) {
    desktop.set_hung(server, c.hung);
    desktop.set_silent(server, c.silent);
    const rt::SendResult r = desktop.send_message_timeout(server, get_object, 0, 0, c.flags, 1000);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.result, 0) << c.name;
  }
  EXPECT_FALSE(desktop.send_message_timeout(0x1234, get_object, 0, 0, 0, 1000).ok);
  EXPECT_EQ(desktop.timed_messages().size(), 7u);
  EXPECT_EQ(desktop.timed_messages().front(), std::make_pair(server, get_object));
}

TEST(DesktopHeadlessTest, WindowStateOpenIconAndSetParent) {
  DesktopHeadless desktop;
  const WindowHandle a = desktop.add_window("A", "a");
  const WindowHandle b = desktop.add_window("B", "b");
  desktop.set_placement(a, 2);
  desktop.set_visible(a, false);
  EXPECT_TRUE(desktop.open_icon(a));
  EXPECT_EQ(desktop.placement(a), 0);
  EXPECT_TRUE(desktop.visible(a));
  EXPECT_FALSE(desktop.open_icon(0x999));
  EXPECT_EQ(desktop.restored(), (std::vector<WindowHandle>{a}));
  EXPECT_EQ(desktop.translucency(a), 255);
  desktop.set_translucency(a, 230);
  EXPECT_EQ(desktop.translucency(a), 230);

  EXPECT_EQ(desktop.set_parent(a, b), 0u);  // was top-level
  EXPECT_EQ(desktop.parent(a), b);
  EXPECT_EQ(desktop.top_level_windows(), (std::vector<WindowHandle>{b}));
  EXPECT_EQ(desktop.set_parent(b, a), 0u);  // b would become its own grandchild
  EXPECT_EQ(desktop.parent(b), 0u);
  EXPECT_EQ(desktop.set_parent(a, 0), b);
  EXPECT_EQ(desktop.top_level_windows(), (std::vector<WindowHandle>{a, b}));
}

}  // namespace
}  // namespace hl
