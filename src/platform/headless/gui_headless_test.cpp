#include "platform/headless/gui_headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hl {
namespace {

using rt::ControlKind;
using rt::Event;
using rt::Prop;

constexpr rt::ControlSpec kControls[] = {
    {ControlKind::Button, "ok", 11, 0, 0, 60, 20, "确定"},
    {ControlKind::Button, "hidden", 12, 0, 0, 60, 20, "", rt::kHidden},
    {ControlKind::Button, "disabled", 13, 0, 0, 60, 20, "", rt::kDisabled},
    {ControlKind::GroupBox, "hidden_group", 14, 0, 0, 60, 20, "", rt::kHidden},
    {ControlKind::Button, "in_hidden_group", 15, 0, 0, 60, 20, "", 0, "hidden_group"},
    {ControlKind::TabControl, "tabs", 16, 0, 0, 200, 100, "", 0, {}, -1, "一\n二\n三"},
    {ControlKind::Button, "on_page_1", 17, 0, 0, 60, 20, "", 0, "tabs", 1},
    {ControlKind::Slider, "slider", 18, 0, 0, 100, 20, "", 0, {}, -1, {}, 4, 1, 10},
    {ControlKind::Timer, "timer", 19, 0, 0, 0, 0, ""},
    {ControlKind::Timer, "other_timer", 20, 0, 0, 0, 0, ""},
    {ControlKind::EditBox, "log", 21, 0, 0, 100, 100, "", rt::kMultiLine | rt::kReadOnly},
    {ControlKind::EditBox, "name", 22, 0, 0, 100, 20, "输入"},
    {ControlKind::ComboBox, "combo", 23, 0, 0, 100, 20, "", 0, {}, -1, "a\nb\nc", 1},
    {ControlKind::CheckBox, "check", 24, 0, 0, 100, 20, "", rt::kChecked},
};

constexpr rt::MenuItemSpec kMenus[] = {
    {"pop", "pop", 100, "", 0},
    {"pop", "显示", 101, "on_menu"},
    {"pop", "-", 102, ""},
    {"pop", "退出", 103, "on_menu"},
};

constexpr rt::EventBinding kEvents[] = {
    {"", Event::Created, "created"},
    {"", Event::CanBeClosed, "can_be_closed"},
    {"", Event::Destroyed, "destroyed"},
    {"", Event::Tray, "tray"},
    {"ok", Event::Clicked, "ok_clicked"},
    {"hidden", Event::Clicked, "ok_clicked"},
    {"disabled", Event::Clicked, "ok_clicked"},
    {"in_hidden_group", Event::Clicked, "ok_clicked"},
    {"on_page_1", Event::Clicked, "ok_clicked"},
    {"slider", Event::SliderMoved, "slider_moved"},
    {"timer", Event::Tick, "tick"},
    {"other_timer", Event::Tick, "tick"},
    {"combo", Event::Selected, "selected"},
    {"tabs", Event::Selected, "selected"},
};

constexpr rt::FormSpec kMain{"Main", 1, "主窗口", 10, 20, 300, 200, kControls, kMenus, kEvents};
constexpr rt::FormSpec kDialog{"Dialog", 2, "对话框", 0, 0, 100, 100, kControls, {}, kEvents, false, false};

// A GUI on a virtual clock whose handlers note every event as "<window>/<control>:<what>".
struct GuiFixture {
  VirtualClock clock;
  DesktopHeadless desktop;
  GuiHeadless gui{desktop, clock};
  rt::HandlerRegistry handlers;
  std::vector<std::string> events;
  std::function<void(const rt::EventArgs&)> on_created = [](const rt::EventArgs&) {};
  std::function<void(const rt::EventArgs&)> on_clicked = [](const rt::EventArgs&) {};
  std::function<void(const rt::EventArgs&)> on_tick = [](const rt::EventArgs&) {};
  bool allow_close = true;

  GuiFixture() {
    note("created", [this](const rt::EventArgs& e) { on_created(e); });
    note("ok_clicked", [this](const rt::EventArgs& e) { on_clicked(e); });
    note("tick", [this](const rt::EventArgs& e) { on_tick(e); });
    note("destroyed", [this](const rt::EventArgs& e) {
      events.back() += gui.is_loaded(e.window) ? " (still loaded)" : " (gone)";
    });
    for (const char* name : {"tray", "slider_moved", "selected", "on_menu"}) note(name, {});
    handlers.add("can_be_closed", [this](const rt::EventArgs& e) {
      events.push_back(std::string(e.window) + ":can_be_closed");
      return allow_close;
    });
    gui.set_handlers(handlers);
  }

  void note(const std::string& name, std::function<void(const rt::EventArgs&)> then) {
    handlers.add(name, [this, name, then](const rt::EventArgs& e) {
      events.push_back(std::string(e.window) + "/" + std::string(e.control) + ":" + name +
                       (e.arg != 0 ? "(" + std::to_string(e.arg) + ")" : ""));
      if (then) then(e);
      return false;
    });
  }
};

TEST(GuiHeadlessTest, LoadBuildsTheFormAndRunsCreatedDuringTheLoad) {
  GuiFixture f;
  f.on_created = [&f](const rt::EventArgs& e) {
    EXPECT_TRUE(f.gui.is_loaded(e.window));
    EXPECT_NE(f.gui.window_handle(e.window, "ok"), 0u);
    f.gui.set_text("Main", "", "Tavrinnet 5.8");
  };
  ASSERT_TRUE(f.gui.load_window(kMain, false));
  EXPECT_EQ(f.events, (std::vector<std::string>{"Main/:created"}));

  const rt::WindowHandle main = f.gui.window_handle("Main");
  EXPECT_EQ(f.desktop.class_name(main), "TavrinForm");
  EXPECT_EQ(f.desktop.title(main), "Tavrinnet 5.8");
  EXPECT_EQ(f.desktop.find_window(std::nullopt, std::string_view("Tavrinnet 5.8")), main);
  EXPECT_EQ(f.desktop.parent(f.gui.window_handle("Main", "on_page_1")), f.gui.window_handle("Main", "tabs"));
  EXPECT_EQ(f.gui.window_handle("Main", "timer"), 0u) << "timers have no window";
  EXPECT_EQ(f.desktop.next_child(main, 0), f.gui.window_handle("Main", "ok")) << "controls in table order";

  struct Case {
    const char* control;
    Prop p;
    rt::Variant expected;
  };
  const Case defaults[] = {
      {"", Prop::Visible, true},
      {"", Prop::Left, std::int32_t{10}},
      {"", Prop::Translucency, std::int32_t{255}},
      {"ok", Prop::Text, "确定"},
      {"ok", Prop::Visible, true},
      {"hidden", Prop::Visible, false},
      {"disabled", Prop::Enabled, false},
      {"check", Prop::Checked, true},
      {"slider", Prop::Position, std::int32_t{4}},
      {"tabs", Prop::Tab, std::int32_t{0}},
      {"combo", Prop::Selection, std::int32_t{1}},
      {"combo", Prop::Text, "b"},
      {"name", Prop::Text, "输入"},
      {"timer", Prop::TimerPeriod, std::int32_t{0}},
      {"no such control", Prop::Text, rt::Variant()},
  };
  for (const Case& c : defaults) EXPECT_EQ(f.gui.get("Main", c.control, c.p), c.expected) << c.control;
  EXPECT_EQ(f.gui.list_count("Main", "tabs"), 3);
  EXPECT_EQ(f.gui.list_item("Main", "tabs", 2), "三");
}

TEST(GuiHeadlessTest, AnOpenWindowIsNotLoadedTwiceLoadingShowsIt) {
  GuiFixture f;
  f.gui.load_window(kDialog, false);  // hidden in its form
  EXPECT_FALSE(f.gui.get("Dialog", "", Prop::Visible).to_bool());
  f.gui.set_text("Dialog", "name", "typed");
  EXPECT_TRUE(f.gui.load_window(kDialog, false));
  EXPECT_TRUE(f.gui.get("Dialog", "", Prop::Visible).to_bool());
  EXPECT_EQ(f.gui.text("Dialog", "name"), "typed");
  EXPECT_EQ(f.events, (std::vector<std::string>{"Dialog/:created"}));
  EXPECT_EQ(f.gui.windows_loaded(), (std::vector<std::string>{"Dialog"}));
}

TEST(GuiHeadlessTest, ModalLoadRunsTheHookThenClosesTheWindow) {
  struct Case {
    const char* name;
    bool with_hook, allow_close;
    std::vector<std::string> expected;
    bool still_loaded;
  };
  const Case cases[] = {
      {"hook clicks, close box closes", true, true,
       {"Dialog/:created", "hook", "Dialog/ok:ok_clicked", "Dialog:can_be_closed", "Dialog/:destroyed (still loaded)"},
       false},
      {"no hook closes at once", false, true,
       {"Dialog/:created", "Dialog:can_be_closed", "Dialog/:destroyed (still loaded)"}, false},
      {"a refusing window stays open", true, false,
       {"Dialog/:created", "hook", "Dialog/ok:ok_clicked", "Dialog:can_be_closed"}, true},
  };
  for (const Case& c : cases) {
    GuiFixture f;
    f.allow_close = c.allow_close;
    if (c.with_hook) {
      f.gui.on_modal([&f](std::string_view form) {
        EXPECT_TRUE(f.gui.is_modal(form));
        f.events.push_back("hook");
        f.gui.click(form, "ok");
      });
    }
    EXPECT_TRUE(f.gui.load_window(kDialog, true)) << c.name;
    EXPECT_EQ(f.events, c.expected) << c.name;
    EXPECT_EQ(f.gui.is_loaded("Dialog"), c.still_loaded) << c.name;
  }
}

TEST(GuiHeadlessTest, EndProgramInsideCreatedStopsEverythingAndTheLoopAnswersTheCode) {
  GuiFixture f;
  f.on_created = [&f](const rt::EventArgs&) {
    f.gui.set("Main", "timer", Prop::TimerPeriod, std::int32_t{100});
    f.gui.end_program(3);
    f.gui.message_box("after the end");  // not shown any more
  };
  f.gui.load_window(kMain, false);
  EXPECT_TRUE(f.gui.ending());
  EXPECT_FALSE(f.gui.load_window(kDialog, false));
  EXPECT_EQ(f.gui.run_message_loop(), 3);
  f.clock.advance(1000);
  f.gui.click("Main", "ok");
  f.gui.tray_event("Main", 0x201);
  EXPECT_EQ(f.events, (std::vector<std::string>{"Main/:created"}));
  EXPECT_TRUE(f.gui.message_boxes().empty());
  EXPECT_EQ(f.gui.exit_code(), 3);
}

TEST(GuiHeadlessTest, EndProgramInsideAModalWindowsButtonLeavesTheWindowAlone) {
  GuiFixture f;
  f.on_clicked = [&f](const rt::EventArgs& e) {
    if (e.window == "Dialog") f.gui.end_program(7);
  };
  f.on_created = [&f](const rt::EventArgs& e) {
    if (e.window == "Main") f.gui.load_window(kDialog, true);
  };
  f.gui.on_modal([&f](std::string_view form) { f.gui.click(form, "ok"); });
  f.gui.load_window(kMain, false);
  EXPECT_EQ(f.gui.run_message_loop(), 7);
  // Neither window was asked to close nor destroyed: the program simply ended.
  EXPECT_EQ(f.events, (std::vector<std::string>{"Main/:created", "Dialog/:created", "Dialog/ok:ok_clicked"}));
  EXPECT_TRUE(f.gui.is_loaded("Dialog"));
}

TEST(GuiHeadlessTest, CloseBoxGoesThroughTheChainAndCanBeClosedDecides) {
  GuiFixture f;
  f.gui.load_window(kMain, false);
  const rt::WindowHandle main = f.gui.window_handle("Main");
  auto previous = std::make_shared<rt::ProcedureRef>();
  *previous = f.desktop.set_window_procedure(
      main, [&f, previous](rt::WindowHandle h, std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        f.events.push_back("subclass:" + std::to_string(m));
        return f.desktop.call_window_procedure(*previous, h, m, w, l);
      });

  f.allow_close = false;
  f.gui.press_close_box("Main");
  EXPECT_TRUE(f.gui.is_loaded("Main"));
  f.allow_close = true;
  f.gui.close_window("Main");
  EXPECT_FALSE(f.gui.is_loaded("Main"));
  EXPECT_FALSE(f.desktop.is_window(main));
  EXPECT_EQ(f.events, (std::vector<std::string>{"Main/:created", "subclass:16", "Main:can_be_closed",
                                                "subclass:16", "Main:can_be_closed", "subclass:2",
                                                "Main/:destroyed (still loaded)"}));
  EXPECT_EQ(f.gui.window_handle("Main"), 0u);
  EXPECT_EQ(f.gui.run_message_loop(), 0);
}

TEST(GuiHeadlessTest, TimersTickOnTheClockRestartOnANewPeriodAndStopWithTheWindow) {
  GuiFixture f;
  int ticks = 0;
  f.on_tick = [&](const rt::EventArgs& e) {
    if (e.control == "timer" && ++ticks == 3) f.gui.destroy_window("Main");
  };
  f.gui.load_window(kMain, false);
  f.gui.set("Main", "timer", Prop::TimerPeriod, std::int32_t{1000});
  f.gui.set("Main", "other_timer", Prop::TimerPeriod, std::int32_t{400});
  f.clock.advance(500);  // other_timer at 400
  f.gui.set("Main", "other_timer", Prop::TimerPeriod, std::int32_t{0});
  EXPECT_EQ(f.gui.get("Main", "other_timer", Prop::TimerPeriod).to_int(), 0);
  f.gui.set("Main", "timer", Prop::TimerPeriod, std::int32_t{1000});  // restarted at 500
  // The loop runs the clock on: ticks at 1500, 2500, 3500; the third destroys the
  // start-up window and the loop answers 0.
  EXPECT_EQ(f.gui.run_message_loop(), 0);
  EXPECT_EQ(f.clock.milliseconds(), 3500u);
  EXPECT_EQ(f.events, (std::vector<std::string>{"Main/:created", "Main/other_timer:tick", "Main/timer:tick",
                                                "Main/timer:tick", "Main/timer:tick",
                                                "Main/:destroyed (still loaded)"}));
  EXPECT_FALSE(f.clock.wait_and_fire()) << "no timer outlives its window";
}

TEST(GuiHeadlessTest, ADestroyFromOutsideIsSeenAndTheNextLoadBuildsAfresh) {
  GuiFixture f;
  f.gui.load_window(kMain, false);
  f.gui.set("Main", "timer", Prop::TimerPeriod, std::int32_t{100});
  f.gui.set_text("Main", "name", "typed");
  f.desktop.destroy(f.gui.window_handle("Main"));
  EXPECT_FALSE(f.gui.is_loaded("Main"));
  f.clock.advance(1000);
  EXPECT_TRUE(f.gui.load_window(kMain, false));
  EXPECT_EQ(f.gui.text("Main", "name"), "输入");
  EXPECT_EQ(f.gui.get("Main", "timer", Prop::TimerPeriod).to_int(), 0);
  f.clock.advance(1000);
  EXPECT_EQ(f.events, (std::vector<std::string>{"Main/:created", "Main/:destroyed (still loaded)", "Main/:created"}));
}

TEST(GuiHeadlessTest, AGuiThatIsGoneLeavesInertWindowsAndNoTimers) {
  VirtualClock clock;
  DesktopHeadless desktop;
  rt::WindowHandle main = 0;
  {
    rt::HandlerRegistry handlers;
    GuiHeadless gui(desktop, clock);
    gui.set_handlers(handlers);
    gui.load_window(kMain, false);
    gui.set("Main", "timer", Prop::TimerPeriod, std::int32_t{100});
    main = gui.window_handle("Main");
  }
  EXPECT_FALSE(clock.wait_and_fire());
  EXPECT_EQ(desktop.send_message(main, rt::kWmClose, 0, 0), 0);
  EXPECT_TRUE(desktop.is_window(main));
}

TEST(GuiHeadlessTest, SliderRaisesMovedOnlyForTheUsersMove) {
  GuiFixture f;
  f.gui.load_window(kMain, false);
  f.gui.set("Main", "slider", Prop::Position, std::int32_t{7});
  f.gui.set("Main", "slider", Prop::Position, std::int32_t{99});
  EXPECT_EQ(f.gui.get("Main", "slider", Prop::Position).to_int(), 10) << "clamped to the range";
  EXPECT_TRUE(f.gui.move_slider("Main", "slider", 2));
  EXPECT_TRUE(f.gui.move_slider("Main", "slider", -5));
  EXPECT_EQ(f.gui.get("Main", "slider", Prop::Position).to_int(), 1);
  EXPECT_EQ(f.events, (std::vector<std::string>{"Main/:created", "Main/slider:slider_moved(2)",
                                                "Main/slider:slider_moved(1)"}));
}

TEST(GuiHeadlessTest, HiddenOrDisabledControlsIgnoreTheUser) {
  GuiFixture f;
  f.gui.load_window(kMain, false);
  struct Case {
    const char* control;
    bool acts;
  };
  const Case cases[] = {
      {"ok", true},
      {"hidden", false},
      {"disabled", false},
      {"in_hidden_group", false},
      {"on_page_1", false},  // its tab page is not the current one
      {"no such control", false},
  };
  for (const Case& c : cases) {
    f.events.clear();
    EXPECT_EQ(f.gui.click("Main", c.control), c.acts) << c.control;
    EXPECT_EQ(f.events.size(), c.acts ? 1u : 0u) << c.control;
  }
  EXPECT_TRUE(f.gui.select_tab("Main", "tabs", 1));
  EXPECT_TRUE(f.gui.click("Main", "on_page_1"));
  f.gui.set("Main", "ok", Prop::Visible, false);
  EXPECT_FALSE(f.gui.click("Main", "ok"));
  EXPECT_FALSE(f.gui.type_text("Main", "log", "x")) << "read-only";
  EXPECT_TRUE(f.gui.type_text("Main", "name", "x"));
  EXPECT_FALSE(f.gui.click("Nowhere", "ok"));
}

TEST(GuiHeadlessTest, PopupMenuItemRunsItsHandlerWithTheItemNumber) {
  GuiFixture f;
  f.gui.load_window(kMain, false);
  std::vector<std::optional<std::uint32_t>> answers{103, 102, std::nullopt, 999};
  std::size_t next = 0;
  f.gui.on_popup_menu([&](std::string_view menu) {
    EXPECT_EQ(menu, "pop");
    return answers[next++];
  });
  for (std::size_t i = 0; i < answers.size(); ++i) f.gui.popup_menu("Main", "pop");
  // Only the real item ran; the separator, nothing and an unknown number run nothing.
  EXPECT_EQ(f.events, (std::vector<std::string>{"Main/:created", "Main/:on_menu(103)"}));
  EXPECT_EQ(f.gui.popup_menus_shown().size(), 4u);
  EXPECT_TRUE(f.gui.choose_menu_item("Main", 101));
  EXPECT_FALSE(f.gui.choose_menu_item("Main", 102));
  EXPECT_EQ(f.events.back(), "Main/:on_menu(101)");
}

TEST(GuiHeadlessTest, ListsEditsAndControlMessages) {
  GuiFixture f;
  f.gui.load_window(kMain, false);
  EXPECT_TRUE(f.gui.select_item("Main", "combo", 2));
  EXPECT_EQ(f.events.back(), "Main/combo:selected(2)");
  f.gui.set("Main", "combo", Prop::Selection, std::int32_t{1});
  EXPECT_EQ(f.events.size(), 2u) << "a programmatic selection raises nothing";
  EXPECT_TRUE(f.gui.list_delete("Main", "combo", 0));
  EXPECT_EQ(f.gui.get("Main", "combo", Prop::Selection).to_int(), 0) << "follows its item";
  EXPECT_FALSE(f.gui.list_delete("Main", "combo", 5));
  EXPECT_EQ(f.gui.list_add("Main", "combo", "d"), 2);
  f.gui.list_clear("Main", "combo");
  EXPECT_EQ(f.gui.list_count("Main", "combo"), 0);
  EXPECT_EQ(f.gui.get("Main", "combo", Prop::Selection).to_int(), -1);

  EXPECT_EQ(f.gui.send_control_message("Main", "log", rt::kEmLineScroll, 0, 5), 1);
  ASSERT_EQ(f.gui.control_messages().size(), 1u);
  EXPECT_EQ(f.gui.control_messages()[0].lparam, 5);

  EXPECT_EQ(f.gui.tree_add("Main", "ok", 0, "root", 2), 1);
  EXPECT_EQ(f.gui.tree_add("Main", "ok", 1, "leaf", -77), 2);
  EXPECT_EQ(f.gui.tree_add("Main", "ok", 42, "orphan", 0), 0);
  EXPECT_EQ(f.gui.tree_count("Main", "ok"), 2);
}

TEST(GuiHeadlessTest, WindowStateLivesOnTheDesktopAndMessageBoxesAreJournaled) {
  GuiFixture f;
  f.gui.load_window(kMain, false);
  const rt::WindowHandle main = f.gui.window_handle("Main");
  f.gui.set("Main", "", Prop::Placement, std::int32_t{2});
  f.gui.set("Main", "", Prop::Visible, false);
  f.gui.set("Main", "", Prop::ShowInTaskbar, false);
  f.gui.set("Main", "", Prop::Translucency, std::int32_t{230});
  EXPECT_EQ(f.desktop.placement(main), 2);
  EXPECT_FALSE(f.desktop.visible(main));
  EXPECT_FALSE(f.desktop.in_taskbar(main));
  EXPECT_EQ(f.desktop.translucency(main), 230);
  EXPECT_TRUE(f.gui.tray_event("Main", 0x203)) << "the tray answers for a hidden window";
  EXPECT_EQ(f.events.back(), "Main/:tray(515)");

  f.gui.on_message_box([](const MessageBoxRecord& r) { return r.flags == 4 ? 6 : 1; });
  EXPECT_EQ(f.gui.message_box("问题", 4, "标题"), 6);
  EXPECT_EQ(f.gui.message_box("好"), rt::kIdOk);
  ASSERT_EQ(f.gui.message_boxes().size(), 2u);
  EXPECT_EQ(f.gui.message_boxes()[0].title, "标题");
  EXPECT_EQ(f.gui.message_boxes()[1].text, "好");

  f.gui.set("Main", "tabs", Prop::HtmlAddress, "C:\\fw.html");
  ASSERT_EQ(f.gui.navigations().size(), 1u);
  EXPECT_EQ(f.gui.navigations()[0].address, "C:\\fw.html");
  EXPECT_EQ(f.gui.open_file_dialog("a|*.txt", "t"), std::nullopt);
  f.gui.queue_file_dialog_answer("C:\\a.txt");
  EXPECT_EQ(f.gui.open_file_dialog("a|*.txt", "t"), "C:\\a.txt");
  ASSERT_EQ(f.gui.file_dialogs().size(), 2u);
  EXPECT_EQ(f.gui.file_dialogs()[1].filter, "a|*.txt");
  EXPECT_EQ(f.gui.file_dialogs()[1].title, "t");
}

}  // namespace
}  // namespace hl
