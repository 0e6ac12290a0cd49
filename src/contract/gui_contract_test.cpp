// The GUI's contract, against the headless GUI and real windows alike, with Windows'
// answers as the truth: a window's placement and rectangle, what the screen shows of its
// controls, the combo box as an editable box with a list, sliders, long edit texts, tabs,
// timer periods, list views and the end of the session.
#include <gtest/gtest.h>

#include <string>

#include "contract/backends.h"

namespace contract {
namespace {

using rt::ControlKind;
using rt::Event;
using rt::Prop;

constexpr rt::ListColumn kColumns[] = {{"程序名", 100}, {"文件MD5值", 220}};

constexpr rt::ControlSpec kControls[] = {
    {ControlKind::TabControl, "tabs", 1, 8, 8, 300, 200, "", 0, {}, -1, "一\n二"},
    {ControlKind::GroupBox, "group", 2, 8, 30, 200, 150, "分组", 0, "tabs", 0},
    {ControlKind::Label, "inside", 3, 8, 20, 100, 16, "里面", 0, "group"},
    // Beyond the window's client area, as MainWindow's keyword box lies.
    {ControlKind::EditBox, "beyond", 4, 400, 400, 100, 60, "", rt::kMultiLine, "group"},
    {ControlKind::Label, "page two", 5, 8, 40, 80, 16, "二", 0, "tabs", 1},
    {ControlKind::ComboBox, "sex", 6, 320, 10, 60, 20, "", 0, {}, -1, "男\n女", -1},
    {ControlKind::ComboBox, "first", 7, 320, 40, 60, 20, "", 0, {}, -1, "a\nb", 0},
    {ControlKind::Slider, "upright", 8, 320, 70, 40, 104, "", rt::kVertical, {}, -1, {}, 5, 1, 10},
    {ControlKind::Slider, "flat", 9, 370, 70, 80, 30, "", 0, {}, -1, {}, 3, 0, 10},
    {ControlKind::EditBox, "plain", 10, 320, 180, 100, 20, "", rt::kMultiLine | rt::kHScroll},
    {ControlKind::EditBox, "log", 11, 320, 210, 100, 40, "", rt::kMultiLine | rt::kHScroll | rt::kNoTextLimit},
    {ControlKind::Timer, "timer", 12, 0, 0, 0, 0, ""},
    {ControlKind::ListView, "list", 13, 8, 214, 300, 70, "", 0, {}, -1, {}, 0, 0, 0, kColumns},
};
constexpr rt::EventBinding kEvents[] = {
    {"", Event::CanBeClosed, "can_be_closed"},
    {"", Event::Destroyed, "destroyed"},
};
constexpr rt::FormSpec kForm{"GuiContractWindow", 1, "", 40, 40, 460, 320, kControls, {}, kEvents};
constexpr std::string_view kKey = kForm.key;

class GuiContract : public testing::TestWithParam<Backend<GuiFixture>> {
 protected:
  void SetUp() override {
    fixture = GetParam().make();
    handlers.add("can_be_closed", [this](const rt::EventArgs&) {
      journal.push_back("can_be_closed");
      return may_close;
    });
    handlers.add("destroyed", [this](const rt::EventArgs&) {
      journal.push_back("destroyed");
      return false;
    });
    gui().set_handlers(handlers);
    ASSERT_TRUE(gui().load_window(kForm, false));
  }
  rt::Gui& gui() { return fixture->gui(); }
  int get(std::string_view control, Prop p) { return gui().get(kKey, control, p).to_int(); }
  void set(std::string_view control, Prop p, std::int32_t value) { gui().set(kKey, control, p, value); }
  bool in_sight(std::string_view control) { return fixture->in_sight(kKey, control); }

  struct Rect {
    int left, top, width, height;
  };
  Rect rect() { return {get({}, Prop::Left), get({}, Prop::Top), get({}, Prop::Width), get({}, Prop::Height)}; }
  Rect centred() {
    return {(gui().screen_width() - kForm.width) / 2, (fixture->screen_height() - kForm.height) / 2, kForm.width,
            kForm.height};
  }
  void expect_rect(const Rect& want, const char* what) {
    const Rect r = rect();
    EXPECT_EQ(r.left, want.left) << what;
    EXPECT_EQ(r.top, want.top) << what;
    EXPECT_EQ(r.width, want.width) << what;
    EXPECT_EQ(r.height, want.height) << what;
  }

  std::unique_ptr<GuiFixture> fixture;
  rt::HandlerRegistry handlers;
  std::vector<std::string> journal;
  bool may_close = true;
};

TEST_P(GuiContract, EachPlacementGivesTheWindowItsRectangle) {
  const Rect form{kForm.x, kForm.y, kForm.width, kForm.height};
  EXPECT_EQ(get({}, Prop::Placement), 0);
  expect_rect(form, "as loaded");
  set({}, Prop::Placement, 3);
  EXPECT_EQ(get({}, Prop::Placement), 3);
  const Rect max = rect();
  EXPECT_LE(max.left, 0);
  EXPECT_LE(max.top, 0);
  EXPECT_GE(max.left + max.width, gui().screen_width());
  EXPECT_GE(max.top + max.height, fixture->screen_height());
  set({}, Prop::Placement, 0);
  EXPECT_EQ(get({}, Prop::Placement), 0);
  expect_rect(form, "restored");
  // 1 is normal and centred on the screen, never maximised.
  set({}, Prop::Placement, 1);
  EXPECT_EQ(get({}, Prop::Placement), 1);
  expect_rect(centred(), "centred");
  // Minimised, the window is still shown, and answers the rectangle it comes back to.
  set({}, Prop::Placement, 2);
  EXPECT_EQ(get({}, Prop::Placement), 2);
  EXPECT_TRUE(gui().get(kKey, {}, Prop::Visible).to_bool());
  EXPECT_FALSE(in_sight("inside"));
  expect_rect(centred(), "minimised");
  // A placement Windows does not know changes nothing.
  set({}, Prop::Placement, 4);
  EXPECT_EQ(get({}, Prop::Placement), 2);
  set({}, Prop::Placement, 0);
  expect_rect(centred(), "restored from the minimised state");
  EXPECT_TRUE(in_sight("inside"));
}

TEST_P(GuiContract, AHiddenWindowKeepsItsPlacementAndALoadShowsItRestored) {
  set({}, Prop::Placement, 2);
  gui().set(kKey, {}, Prop::Visible, false);
  EXPECT_FALSE(gui().get(kKey, {}, Prop::Visible).to_bool());
  EXPECT_EQ(get({}, Prop::Placement), 2);
  // Shown again it is minimised still, as Windows shows a window that was hidden so.
  gui().set(kKey, {}, Prop::Visible, true);
  EXPECT_TRUE(gui().get(kKey, {}, Prop::Visible).to_bool());
  EXPECT_EQ(get({}, Prop::Placement), 2);
  gui().set(kKey, {}, Prop::Visible, false);
  // Loaded again, it comes up restored.
  ASSERT_TRUE(gui().load_window(kForm, false));
  EXPECT_TRUE(gui().get(kKey, {}, Prop::Visible).to_bool());
  EXPECT_EQ(get({}, Prop::Placement), 0);
  EXPECT_TRUE(in_sight("inside"));
  // Centred while hidden, the window stays hidden and shows centred.
  gui().set(kKey, {}, Prop::Visible, false);
  set({}, Prop::Placement, 1);
  EXPECT_FALSE(gui().get(kKey, {}, Prop::Visible).to_bool());
  EXPECT_FALSE(in_sight("inside"));
  gui().set(kKey, {}, Prop::Visible, true);
  EXPECT_EQ(get({}, Prop::Placement), 1);
  expect_rect(centred(), "shown centred");
}

TEST_P(GuiContract, WhatTheScreenShowsOfTheControls) {
  EXPECT_TRUE(in_sight("inside"));
  EXPECT_TRUE(in_sight("sex"));
  EXPECT_FALSE(in_sight("timer"));
  // Beyond the client area a control is out of sight until the window is maximised.
  EXPECT_FALSE(in_sight("beyond"));
  EXPECT_TRUE(gui().get(kKey, "beyond", Prop::Visible).to_bool());
  set({}, Prop::Placement, 3);
  EXPECT_TRUE(in_sight("beyond"));
  set({}, Prop::Placement, 1);
  EXPECT_FALSE(in_sight("beyond"));
  // A tab control shows its current page only; each control keeps its own visibility.
  EXPECT_EQ(get("tabs", Prop::Tab), 0);
  EXPECT_FALSE(in_sight("page two"));
  EXPECT_TRUE(gui().get(kKey, "page two", Prop::Visible).to_bool());
  set("tabs", Prop::Tab, 1);
  EXPECT_EQ(get("tabs", Prop::Tab), 1);
  EXPECT_TRUE(in_sight("page two"));
  EXPECT_FALSE(in_sight("inside"));
  set("tabs", Prop::Tab, 2);  // no such tab: nothing changes
  EXPECT_EQ(get("tabs", Prop::Tab), 1);
  set("tabs", Prop::Tab, -1);  // no tab at all: no page shows
  EXPECT_EQ(get("tabs", Prop::Tab), -1);
  EXPECT_FALSE(in_sight("page two"));
  EXPECT_FALSE(in_sight("inside"));
  set("tabs", Prop::Tab, 0);
  // A hidden container hides what it holds.
  gui().set(kKey, "group", Prop::Visible, false);
  EXPECT_FALSE(gui().get(kKey, "group", Prop::Visible).to_bool());
  EXPECT_FALSE(in_sight("inside"));
  EXPECT_TRUE(gui().get(kKey, "inside", Prop::Visible).to_bool());
  gui().set(kKey, "group", Prop::Visible, true);
  EXPECT_TRUE(in_sight("inside"));
  // Nothing is in sight of a hidden window.
  gui().set(kKey, {}, Prop::Visible, false);
  EXPECT_FALSE(in_sight("inside"));
  EXPECT_TRUE(gui().get(kKey, "inside", Prop::Visible).to_bool());
}

TEST_P(GuiContract, AComboBoxIsAnEditableBoxWithAList) {
  // The form's selection -1 stays -1, with an empty box.
  EXPECT_EQ(get("sex", Prop::Selection), -1);
  EXPECT_EQ(gui().text(kKey, "sex"), "");
  EXPECT_EQ(gui().list_count(kKey, "sex"), 2);
  EXPECT_EQ(get("first", Prop::Selection), 0);
  EXPECT_EQ(gui().text(kKey, "first"), "a");
  // A text written reads back, an item's or another; writing it lets go of the selection.
  for (const char* text : {"女", "其它", "", "男"}) {
    gui().set_text(kKey, "sex", text);
    EXPECT_EQ(gui().text(kKey, "sex"), text);
    EXPECT_EQ(get("sex", Prop::Selection), -1) << text;
  }
  set("sex", Prop::Selection, 1);
  EXPECT_EQ(get("sex", Prop::Selection), 1);
  EXPECT_EQ(gui().text(kKey, "sex"), "女");
  set("sex", Prop::Selection, -1);
  EXPECT_EQ(get("sex", Prop::Selection), -1);
  EXPECT_EQ(gui().text(kKey, "sex"), "");
  gui().set_text(kKey, "first", "b");
  gui().list_clear(kKey, "first");
  EXPECT_EQ(gui().list_count(kKey, "first"), 0);
  EXPECT_EQ(gui().text(kKey, "first"), "");
}

TEST_P(GuiContract, SlidersKeepTheirOrientationAndStayWithinTheirRange) {
  EXPECT_TRUE(fixture->slider_vertical(kKey, "upright"));
  EXPECT_FALSE(fixture->slider_vertical(kKey, "flat"));
  EXPECT_FALSE(fixture->slider_vertical(kKey, "plain"));
  EXPECT_EQ(get("upright", Prop::Position), 5);
  EXPECT_EQ(get("flat", Prop::Position), 3);
  const struct {
    const char* slider;
    int set, reads;
  } cases[] = {{"upright", 0, 1}, {"upright", 11, 10}, {"upright", 7, 7}, {"flat", -1, 0}, {"flat", 20, 10}};
  for (const auto& c : cases) {
    set(c.slider, Prop::Position, c.set);
    EXPECT_EQ(get(c.slider, Prop::Position), c.reads) << c.slider << " set to " << c.set;
  }
}

TEST_P(GuiContract, EditTextsBeyond32KiB) {
  std::string line(998, 'y');
  line += "\r\n";
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += line;
  // A text written whole is never cut.
  gui().set_text(kKey, "plain", long_text);
  EXPECT_EQ(gui().text(kKey, "plain"), long_text);
  // Appends go beyond the default limit of 30,000 characters only in a box without one.
  gui().set_text(kKey, "plain", "");
  for (int i = 0; i < 40; ++i) {
    gui().append_text(kKey, "log", line);
    gui().append_text(kKey, "plain", line);
  }
  EXPECT_EQ(gui().text(kKey, "log"), long_text);
  EXPECT_EQ(gui().text(kKey, "plain"), long_text.substr(0, 30000));
  // The limit counts characters: a Chinese character is one, of two bytes.
  const std::string start(29990, 'z');
  gui().set_text(kKey, "plain", start);
  std::string chinese;
  for (int i = 0; i < 20; ++i) chinese += "中";
  gui().append_text(kKey, "plain", chinese);
  EXPECT_EQ(gui().text(kKey, "plain"), start + chinese.substr(0, 20));
}

TEST_P(GuiContract, TimerPeriodsReadBackAsSet) {
  EXPECT_EQ(get("timer", Prop::TimerPeriod), 0);
  const struct {
    int set, reads;
  } cases[] = {{50, 50}, {1000, 1000}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    set("timer", Prop::TimerPeriod, c.set);
    EXPECT_EQ(get("timer", Prop::TimerPeriod), c.reads) << c.set;
  }
  // Only a timer has a period.
  set("inside", Prop::TimerPeriod, 50);
  EXPECT_EQ(get("inside", Prop::TimerPeriod), 0);
}

TEST_P(GuiContract, AListViewShowsItsFormsColumnsAndKeepsItsRows) {
  EXPECT_EQ(fixture->list_view_columns(kKey, "list"),
            (std::vector<ShownColumn>{{"程序名", 100}, {"文件MD5值", 220}}));
  EXPECT_TRUE(in_sight("list"));
  EXPECT_EQ(gui().list_count(kKey, "list"), 0);
  EXPECT_EQ(get("list", Prop::Selection), -1);
  // Each row is added at the end; its first column reads back.
  const std::vector<std::string> rows{"游戏.exe", "b.exe", "c.exe"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(gui().list_add(kKey, "list", rows[i]), static_cast<int>(i));
  }
  EXPECT_EQ(gui().list_count(kKey, "list"), 3);
  EXPECT_EQ(gui().list_item(kKey, "list", 0), "游戏.exe");
  EXPECT_EQ(gui().list_item(kKey, "list", 3), "");
  EXPECT_EQ(gui().list_item(kKey, "list", -1), "");
  // The selection follows its row when a row before it goes, and goes with its row.
  set("list", Prop::Selection, 2);
  EXPECT_EQ(get("list", Prop::Selection), 2);
  EXPECT_TRUE(gui().list_delete(kKey, "list", 0));
  EXPECT_EQ(get("list", Prop::Selection), 1);
  EXPECT_EQ(gui().list_item(kKey, "list", 1), "c.exe");
  EXPECT_TRUE(gui().list_delete(kKey, "list", 1));
  EXPECT_EQ(get("list", Prop::Selection), -1);
  EXPECT_FALSE(gui().list_delete(kKey, "list", 5));
  EXPECT_EQ(gui().list_count(kKey, "list"), 1);
  // A row the list does not hold selects none.
  set("list", Prop::Selection, 0);
  set("list", Prop::Selection, 4);
  EXPECT_EQ(get("list", Prop::Selection), -1);
  gui().list_clear(kKey, "list");
  EXPECT_EQ(gui().list_count(kKey, "list"), 0);
  // The columns stay when the rows go.
  EXPECT_EQ(fixture->list_view_columns(kKey, "list").size(), 2u);
}

TEST_P(GuiContract, TheRuntimeClosesAWindowWhenTheSessionEnds) {
  rt::Desktop& desktop = fixture->desktop();
  const rt::WindowHandle window = gui().window_handle(kKey);
  // The runtime lets the session end, and a cancelled end changes nothing.
  EXPECT_NE(desktop.send_message(window, rt::kWmQueryEndSession, 0, 0), 0);
  desktop.send_message(window, rt::kWmEndSession, 0, 0);
  EXPECT_TRUE(gui().is_loaded(kKey));
  EXPECT_TRUE(journal.empty());
  // The end asks "can_be_closed", as the close box does.
  may_close = false;
  desktop.send_message(window, rt::kWmEndSession, 1, 0);
  EXPECT_TRUE(gui().is_loaded(kKey));
  EXPECT_EQ(journal, std::vector<std::string>{"can_be_closed"});
  may_close = true;
  journal.clear();
  desktop.send_message(window, rt::kWmEndSession, 1, 0);
  EXPECT_FALSE(gui().is_loaded(kKey));
  EXPECT_FALSE(desktop.is_window(window));
  EXPECT_EQ(journal, (std::vector<std::string>{"can_be_closed", "destroyed"}));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, GuiContract, testing::ValuesIn(window_backends()), BackendName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GuiContract);

}  // namespace contract
