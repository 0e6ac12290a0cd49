// The desktop's window services, against the headless desktop and real windows alike:
// the GUI's windows among the top-level windows, other programs' windows and their child
// trees, registered messages, messages with a time-out, and the chain of the core's
// window procedures in front of the runtime's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "contract/backends.h"
#include "runtime/text.h"

namespace contract {
namespace {

using rt::Event;

// The third string of each binding is the name under which SetUp registers its handler; the two
// must stay equal for the journal to fill.
constexpr rt::EventBinding kEvents[] = {
    {"", Event::Created, "created"},
    {"", Event::Destroyed, "destroyed"},
};
constexpr rt::FormSpec kForm{"ContractWindow", 1, "", 20, 20, 200, 120, {}, {}, kEvents};

// Each test runs once per backend and builds its own fixture in SetUp, so no window or journal
// entry carries over from one test to the next.
class WindowsContract : public testing::TestWithParam<Backend<GuiFixture>> {
 protected:
  void SetUp() override {
    fixture = GetParam().make();
    handlers.add("created", [this](const rt::EventArgs&) {
      journal.push_back("created");
      return false;
    });
    handlers.add("destroyed", [this](const rt::EventArgs&) {
      journal.push_back("destroyed");
      return false;
    });
    // The handlers have to be in place before a test loads kForm, or the creation of the window
    // would go unrecorded.
    gui().set_handlers(handlers);
  }
  rt::Gui& gui() { return fixture->gui(); }
  rt::Desktop& desktop() { return fixture->desktop(); }

  std::unique_ptr<GuiFixture> fixture;
  rt::HandlerRegistry handlers;
  // Events in the order they happened. Tests compare the whole list, so a missing, repeated or
  // misplaced entry fails.
  std::vector<std::string> journal;
};

TEST_P(WindowsContract, TheGuisWindowsAreTopLevelWindowsFoundByTitle) {
  ASSERT_TRUE(gui().load_window(kForm, false));
  const rt::WindowHandle window = gui().window_handle(kForm.key);
  ASSERT_NE(window, 0u);
  // The search below goes by title alone across the desktop, so a title shared with another window
  // could yield the wrong handle.
  const std::string title = unique_text("合同窗口 ");
  gui().set_text(kForm.key, {}, title);
  EXPECT_EQ(desktop().find_window(std::nullopt, std::string_view(title)), window);
  // Titles compare without regard to case; one other character is another title.
  EXPECT_EQ(desktop().find_window(std::nullopt, std::string_view(rt::ascii_upper(title))), window);
  // The answer for no match is 0, and a title that merely begins the same is no match.
  EXPECT_EQ(desktop().find_window(std::nullopt, std::string_view(title + ".")), 0u);
  EXPECT_EQ(desktop().find_window(std::string_view("TavrinForm"), std::string_view(title)), window);
  EXPECT_EQ(desktop().class_name(window), "TavrinForm");
  // A count of 1 shows both that the window is listed and that it is not listed twice.
  const auto all = desktop().top_level_windows();
  EXPECT_EQ(std::count(all.begin(), all.end(), window), 1);
  // Hidden, it is still found.
  gui().set(kForm.key, {}, rt::Prop::Visible, false);
  EXPECT_EQ(desktop().find_window(std::nullopt, std::string_view(title)), window);
  gui().destroy_window(kForm.key);
  EXPECT_FALSE(desktop().is_window(window));
  EXPECT_EQ(desktop().find_window(std::nullopt, std::string_view(title)), 0u);
  EXPECT_EQ(journal, (std::vector<std::string>{"created", "destroyed"}));
}

TEST_P(WindowsContract, OtherProgramsWindowsAndTheirChildren) {
  const std::string title = unique_text("IE ");
  // Without a parent the foreign window is top-level; the two below name the frame as parent and
  // become its children.
  const rt::WindowHandle frame = fixture->add_foreign_window("IEFrame", title);
  ASSERT_NE(frame, 0u);
  const rt::WindowHandle a = fixture->add_foreign_window("TabWindowClass", "a", frame);
  const rt::WindowHandle b = fixture->add_foreign_window("Shell DocObject View", "b", frame);
  EXPECT_EQ(desktop().find_window(std::string_view("IEFrame"), std::string_view(title)), frame);
  EXPECT_EQ(desktop().find_window(std::string_view("ieframe"), std::string_view(title)), frame);
  EXPECT_EQ(desktop().class_name(b), "Shell DocObject View");
  // The second argument limits the length: "Shell DocObject View" cut to 5 characters is "Shell".
  EXPECT_EQ(desktop().class_name(b, 5), "Shell");
  EXPECT_EQ(desktop().class_name(0), "");
  // Each child once, then the end.
  const rt::WindowHandle first = desktop().next_child(frame, 0);
  const rt::WindowHandle second = desktop().next_child(frame, first);
  // Comparing sets leaves the order of the siblings open, yet still fails if one child came back
  // twice, as the set would then hold one handle.
  EXPECT_EQ((std::set<rt::WindowHandle>{first, second}), (std::set<rt::WindowHandle>{a, b}));
  EXPECT_EQ(desktop().next_child(frame, second), 0u);
  EXPECT_EQ(desktop().next_child(a, 0), 0u);
}

TEST_P(WindowsContract, RegisteredMessagesAreTheSameForTheSameNameInAnyCase) {
  const std::uint32_t message = desktop().register_window_message("WM_HTML_GETOBJECT");
  // Windows gives registered messages numbers from 0xC000 to 0xFFFF, apart from those counted up
  // from WM_USER.
  EXPECT_GE(message, 0xC000u);
  EXPECT_LE(message, 0xFFFFu);
  EXPECT_EQ(desktop().register_window_message("wm_html_getobject"), message);
  EXPECT_NE(desktop().register_window_message("TaskbarCreated"), message);
}

TEST_P(WindowsContract, MessagesToAWindowThatIsGoneFail) {
  ASSERT_TRUE(gui().load_window(kForm, false));
  const rt::WindowHandle window = gui().window_handle(kForm.key);
  EXPECT_TRUE(desktop().send_message_timeout(window, rt::kWmUser, 0, 0, rt::kSmtoAbortIfHung, 1000).ok);
  gui().destroy_window(kForm.key);
  const rt::SendResult gone = desktop().send_message_timeout(window, rt::kWmUser, 0, 0, rt::kSmtoAbortIfHung, 1000);
  // Only ok tells failure from success, because 0 is also an ordinary answer of a living window.
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.result, 0);
}

TEST_P(WindowsContract, TheCoresProceduresRunFirstAndWmDestroyPassesThroughThem) {
  ASSERT_TRUE(gui().load_window(kForm, false));
  const rt::WindowHandle window = gui().window_handle(kForm.key);
  // Each procedure needs the reference that set_window_procedure returns only after the lambda
  // exists, so the lambdas capture these variables by reference. They must stay alive as long as
  // the procedures can be called.
  rt::ProcedureRef under_watcher = 0, under_tray = 0;
  under_watcher = desktop().set_window_procedure(
      window, [&](rt::WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
        if (m == rt::kWmUser + 5) return 40 + desktop().call_window_procedure(under_watcher, h, m, w, l);
        if (m == rt::kWmDestroy) journal.push_back("watcher sees WM_DESTROY");
        return desktop().call_window_procedure(under_watcher, h, m, w, l);
      });
  under_tray = desktop().set_window_procedure(
      window, [&](rt::WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
        if (m == rt::kWmUser + 5) return 2 + desktop().call_window_procedure(under_tray, h, m, w, l);
        if (m == rt::kWmDestroy) {
          // The tray's subclass takes itself out on the way and passes the message on.
          journal.push_back("tray sees WM_DESTROY");
          // The procedure removes itself while it is still running. Its reference must stay usable
          // afterwards, since the next call passes the message on to the watcher through it.
          desktop().restore_window_procedure(h, under_tray);
        }
        return desktop().call_window_procedure(under_tray, h, m, w, l);
      });
  ASSERT_NE(under_watcher, 0u);
  ASSERT_NE(under_tray, 0u);
  EXPECT_NE(under_tray, under_watcher);
  // The runtime's own procedure answers 0 to a message it does not know.
  EXPECT_EQ(desktop().send_message(window, rt::kWmUser + 5, 0, 0), 42);
  // Drops the "created" entry, so that the list below holds the destruction alone.
  journal.clear();
  gui().destroy_window(kForm.key);
  EXPECT_EQ(journal, (std::vector<std::string>{"tray sees WM_DESTROY", "watcher sees WM_DESTROY", "destroyed"}));
}

TEST_P(WindowsContract, RestoringAProcedureTakesTheLaterOnesOut) {
  ASSERT_TRUE(gui().load_window(kForm, false));
  const rt::WindowHandle window = gui().window_handle(kForm.key);
  int later_calls = 0;
  rt::ProcedureRef under_first = 0;
  under_first = desktop().set_window_procedure(
      window, [&](rt::WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
        if (m == rt::kWmUser + 6) return 1;
        return desktop().call_window_procedure(under_first, h, m, w, l);
      });
  // This one answers 9 to every message and passes nothing on, so the first procedure is cut off
  // while it is installed.
  const rt::ProcedureRef under_later = desktop().set_window_procedure(
      window, [&](rt::WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::intptr_t {
        if (m == rt::kWmUser + 6) ++later_calls;
        return 9;
      });
  EXPECT_EQ(desktop().send_message(window, rt::kWmUser + 6, 0, 0), 9);
  // The reference stands for what was in front before the later procedure came, so restoring it
  // brings the first one back, with its answer 1.
  ASSERT_TRUE(desktop().restore_window_procedure(window, under_later));
  EXPECT_EQ(desktop().send_message(window, rt::kWmUser + 6, 0, 0), 1);
  // Still 1 after two sends: the second message no longer reached the removed procedure.
  EXPECT_EQ(later_calls, 1);
  // Back to the runtime's own: the core's procedures are all out.
  ASSERT_TRUE(desktop().restore_window_procedure(window, under_first));
  EXPECT_EQ(desktop().send_message(window, rt::kWmUser + 6, 0, 0), 0);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, WindowsContract, testing::ValuesIn(window_backends()), BackendName());
// The list of backends may be empty in some builds; googletest would otherwise report a suite
// without instances as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowsContract);

}  // namespace contract
