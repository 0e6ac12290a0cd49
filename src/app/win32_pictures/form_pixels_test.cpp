// Every window of both programs, drawn by Windows as its form builds it and read back from
// the window's device context: the window has its form's size, no group box, label or
// picture box is left black where its form shows no picture, each slider runs the way its
// form says, its minimum first, an icon shows in its picture box as the icon file draws
// it, and a list view's header shows its form's columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// One 32-bit image of .ico data: its pixels 0xAARRGGBB, row by row from the top.
struct IconImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b.at(at + static_cast<std::size_t>(i)));
  return v;
}

// The 32-bit images of .ico data, as the file format lays them out: a directory of 16-byte
// entries after 6 bytes, each image a bitmap header, then its colour rows from the bottom.
std::vector<IconImage> icon_images(const std::string& ico) {
  std::vector<IconImage> images;
  for (std::uint32_t i = 0; i < le(ico, 4, 2); ++i) {
    const std::size_t image = le(ico, 6 + 16 * i + 12, 4);
    if (le(ico, image + 14, 2) != 32) continue;
    IconImage out;
    out.width = static_cast<int>(le(ico, image + 4, 4));
    out.height = static_cast<int>(le(ico, image + 8, 4)) / 2;
    const std::size_t rows = image + le(ico, image, 4);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        out.pixels.push_back(le(ico, rows + 4 * static_cast<std::size_t>((out.height - 1 - y) * out.width + x), 4));
      }
    }
    images.push_back(std::move(out));
  }
  return images;
}

// The pixel (0xAARRGGBB) laid over the background (0x00RRGGBB) by its alpha.
std::uint32_t over(std::uint32_t pixel, std::uint32_t background) {
  const std::uint32_t alpha = pixel >> 24;
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const std::uint32_t s = (pixel >> shift) & 0xFF, b = (background >> shift) & 0xFF;
    out |= ((s * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

bool close_to(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
    if (x - y > 3 || y - x > 3) return false;
  }
  return true;
}

std::uint32_t rgb_of(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

// The icon's image that suits the box, the largest that fits within it.
const IconImage* suiting(const std::vector<IconImage>& images, int width, int height) {
  const IconImage* best = nullptr;
  for (const IconImage& image : images) {
    if (image.width <= width && image.height <= height && (!best || image.width > best->width)) best = &image;
  }
  return best;
}

TEST_P(FormPixels, AnIconShowsTheImageThatSuitsItsBoxAtItsOwnSize) {
  for (const CreatedPicture& created : created_pictures()) {
    if (created.form != form->key) continue;
    const HWND c = control(created.control);
    ASSERT_TRUE(c && in_sight(c)) << created.control;
    const RECT box = control_rect(window, c);
    const std::vector<IconImage> images = icon_images(created.bytes());
    const IconImage* image = suiting(images, box.right - box.left, box.bottom - box.top);
    ASSERT_NE(image, nullptr) << created.control;
    const Picture picture = capture_window(window);
    RECT outer{};
    GetWindowRect(window, &outer);
    // The icon's pixels over the box's background, and the background beyond the icon.
    const std::uint32_t background = rgb_of(GetSysColor(COLOR_BTNFACE));
    int wrong = 0, compared = 0;
    std::string first;
    for (int y = 0; y < box.bottom - box.top; ++y) {
      for (int x = 0; x < box.right - box.left; ++x) {
        // Where a control above the box covers it, the box is not what shows.
        POINT at{outer.left + box.left + x, outer.top + box.top + y};
        ScreenToClient(window, &at);
        if (ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE) != c) continue;
        const bool on_icon = x < image->width && y < image->height;
        const std::uint32_t want =
            on_icon ? over(image->pixels[static_cast<std::size_t>(y * image->width + x)], background) : background;
        const std::uint32_t got = picture.at(box.left + x, box.top + y);
        ++compared;
        if (close_to(got, want)) continue;
        if (wrong++ == 0) {
          char text[96];
          std::snprintf(text, sizeof text, "at %d,%d %06X where %06X", x, y, got, want);
          first = text;
        }
      }
    }
    EXPECT_GT(compared, image->width * image->height) << created.control;
    EXPECT_EQ(wrong, 0) << created.control << " of " << form->key << " shows another picture, first " << first;
  }
}

bool is_dark(std::uint32_t pixel) {
  return (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && ((pixel >> 16) & 0xFF) < 0x80;
}

TEST_P(FormPixels, AListViewsHeaderShowsItsFormsColumns) {
  for (const rt::ControlSpec& spec : form->controls) {
    if (spec.kind != ControlKind::ListView) continue;
    const HWND list = control(spec.name);
    ASSERT_TRUE(list && in_sight(list)) << spec.name;
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header && IsWindowVisible(header)) << spec.name;
    const Picture picture = capture_window(window);
    const RECT strip = control_rect(window, header);
    // Each title's text begins near the left end of its column, within the column, away
    // from the edges that the header draws between its columns.
    int start = strip.left;
    for (const rt::ListColumn& column : spec.columns) {
      int leftmost = -1;
      for (int y = strip.top + 3; y < strip.bottom - 3; ++y) {
        for (int x = start + 3; x < start + column.width - 3 && x < strip.right; ++x) {
          if (is_dark(picture.at(x, y)) && (leftmost < 0 || x < leftmost)) leftmost = x;
        }
      }
      EXPECT_GE(leftmost, start) << spec.name << ": no title shows for " << column.title;
      EXPECT_LT(leftmost, start + 24) << spec.name << ": the title of " << column.title << " is not at its start";
      start += column.width;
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
