// Every window of both programs, drawn by Windows as its form builds it and read back from
// the window's device context: the window has its form's size, no group box, label or
// picture box is left black where its form shows no picture, and each slider runs the way
// its form says, its minimum first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/win32_pictures/form_pictures.h"
#include "platform/win32/testing_win32.h"
#include "platform/win32/window_handle_win32.h"

namespace pictures {
namespace {

using rt::ControlKind;

bool is_black(std::uint32_t pixel) {
  return (pixel & 0xFF) <= 0x10 && ((pixel >> 8) & 0xFF) <= 0x10 && ((pixel >> 16) & 0xFF) <= 0x10;
}

// A black square of this side is no text, no frame and no line: it is a part of the window
// that nothing painted.
constexpr int kPanelSide = 6;

// Whether a black square lies within the part of the rectangle that the picture holds.
bool has_black_square(const Picture& picture, RECT r) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, picture.width);
  r.bottom = std::min<LONG>(r.bottom, picture.height);
  // run[x]: how many pixels of column x are black in a row, up to the current row.
  std::vector<int> run(static_cast<std::size_t>(picture.width), 0);
  for (int y = r.top; y < r.bottom; ++y) {
    int across = 0;
    for (int x = r.left; x < r.right; ++x) {
      int& down = run[static_cast<std::size_t>(x)];
      down = is_black(picture.at(x, y)) ? down + 1 : 0;
      across = down >= kPanelSide ? across + 1 : 0;
      if (across >= kPanelSide) return true;
    }
  }
  return false;
}

// The window's client area within its picture.
RECT client_rect(HWND window) {
  RECT client{}, outer{};
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  GetWindowRect(window, &outer);
  OffsetRect(&client, -outer.left, -outer.top);
  return client;
}

bool painted_by_the_runtime(ControlKind kind) {
  return kind == ControlKind::GroupBox || kind == ControlKind::Label || kind == ControlKind::TransparentLabel ||
         kind == ControlKind::PictureBox;
}

class FormPixels : public testing::TestWithParam<FormEntry> {
 protected:
  void SetUp() override {
    form = &GetParam().form();
    window = show_form(gui, *form);
    ASSERT_NE(window, nullptr);
    settle(300);
  }
  HWND control(std::string_view name) { return w32::hwnd_of(gui.window_handle(form->key, name)); }
  bool in_sight(HWND c) { return w32::testing::control_in_sight(w32::handle_of(window), w32::handle_of(c)); }

  // Checks the controls in sight on the page shown now.
  void expect_no_black_panel(const std::string& page) {
    const Picture picture = capture_window(window);
    ASSERT_GT(picture.width, 0);
    const RECT client = client_rect(window);
    for (const rt::ControlSpec& spec : form->controls) {
      const HWND c = control(spec.name);
      if (!painted_by_the_runtime(spec.kind) || !c || !in_sight(c)) continue;
      RECT shown{};
      const RECT r = control_rect(window, c);
      IntersectRect(&shown, &r, &client);
      EXPECT_FALSE(has_black_square(picture, shown)) << spec.name << " is painted black on " << page;
    }
  }

  w32::GuiWin32 gui;
  const rt::FormSpec* form = nullptr;
  HWND window = nullptr;
};

TEST_P(FormPixels, TheWindowHasItsFormsSize) {
  const Picture picture = capture_window(window);
  EXPECT_EQ(picture.width, form->width);
  EXPECT_EQ(picture.height, form->height);
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, form->x);
  EXPECT_EQ(r.top, form->y);
}

TEST_P(FormPixels, NoPanelIsPaintedBlack) {
  const std::string_view tabs = first_tab_control(*form);
  if (tabs.empty()) {
    expect_no_black_panel("the window");
    return;
  }
  for (int page = 0; page < page_count(*form, tabs); ++page) {
    gui.set(form->key, tabs, rt::Prop::Tab, std::int32_t{page});
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle(100);
    expect_no_black_panel("page " + std::to_string(page));
  }
}

// The rectangle of the pixels that differ between two pictures, within r.
RECT changed(const Picture& a, const Picture& b, const RECT& r) {
  RECT out{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      out.left = std::min<LONG>(out.left, x);
      out.top = std::min<LONG>(out.top, y);
      out.right = std::max<LONG>(out.right, x + 1);
      out.bottom = std::max<LONG>(out.bottom, y + 1);
    }
  }
  return out;
}

TEST_P(FormPixels, SlidersRunAsTheirFormsSayFromTheirMinimum) {
  for (const rt::ControlSpec& spec : form->controls) {
    if (spec.kind != ControlKind::Slider) continue;
    const HWND c = control(spec.name);
    ASSERT_TRUE(c && in_sight(c)) << spec.name;
    const int low = std::min(spec.minimum, spec.maximum), high = std::max(spec.minimum, spec.maximum);
    auto picture_at = [&](int position) {
      gui.set(form->key, spec.name, rt::Prop::Position, std::int32_t{position});
      RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      settle(100);
      return capture_window(window);
    };
    const Picture at_low = picture_at(low), at_middle = picture_at((low + high) / 2), at_high = picture_at(high);
    const RECT r = control_rect(window, c);
    // The thumb's travel: it moves along the slider's length.
    const RECT travel = changed(at_low, at_high, r);
    ASSERT_LT(travel.left, travel.right) << spec.name << ": the thumb did not move";
    const bool vertical = (travel.bottom - travel.top) > (travel.right - travel.left);
    EXPECT_EQ(vertical, (spec.flags & rt::kVertical) != 0) << spec.name;
    // From the minimum to the middle the thumb leaves the top (or the left) end.
    const RECT first = changed(at_low, at_middle, r), second = changed(at_middle, at_high, r);
    if (vertical) {
      EXPECT_LT(first.top, second.top) << spec.name << ": the minimum is not at the top";
    } else {
      EXPECT_LT(first.left, second.left) << spec.name << ": the minimum is not at the left";
    }
  }
}

struct FormName {
  std::string operator()(const testing::TestParamInfo<FormEntry>& info) const {
    return std::string(info.param.form().key);
  }
};

INSTANTIATE_TEST_SUITE_P(EveryWindow, FormPixels, testing::ValuesIn(every_form().begin(), every_form().end()),
                         FormName());

}  // namespace
}  // namespace pictures
