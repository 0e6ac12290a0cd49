// The forms as their user sees them: what each window shows lies inside the area its
// container shows, what the forms keep out of sight lies wholly outside it, the shared
// controls of MainWindow have their sizes and containers, the controls that stand beside
// one another share a row, and the pictures stored with the forms fit their boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/forms.h"
#include "shell/guard_world_test.h"

namespace {

using forms::kMainWindow;
using rt::ControlKind;
using rt::ControlSpec;
using rt::FormSpec;

using FormFunction = const FormSpec& (*)();

constexpr FormFunction kForms[] = {
    &forms::main_window,          &forms::config_window,         &forms::password_prompt_window,
    &forms::log_viewer_window,    &forms::about_window,          &forms::report_site_window,
    &forms::url_blacklist_window, &forms::game_block_window,     &forms::password_recovery_window,
    &forms::p2p_block_window,     &forms::desktop_search_window, &forms::watchdog_window,
};

// A form's size is the window's outer size. At 96 DPI a fixed frame of the systems the
// programs run on takes up to these pixels on each side, the caption and the menu bar up
// to these rows; the forms are laid out to keep their controls clear of them.
constexpr int kFrame = 4;
constexpr int kCaption = 22;
constexpr int kMenuBar = 20;
// A tab control draws its tabs across its top and a border around its pages.
constexpr int kTabHeader = 22;
constexpr int kTabBorder = 2;

struct Rect {
  int left, top, right, bottom;
  bool contains(const Rect& r) const {
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
  }
  bool meets(const Rect& r) const {
    return r.left < right && left < r.right && r.top < bottom && top < r.bottom;
  }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

struct Placed {
  std::string_view window, control;
};

// Controls that hold state for the code and that their forms place beyond what their
// container shows.
constexpr Placed kOutOfSight[] = {
    {kMainWindow, "编辑框"},   // the keyword list, beyond its group's visible area
    {kMainWindow, "编辑框2"},  // the blacklist staging box, below the client area
    {kMainWindow, "标签8"},    // the server version, outside the client area
    {kMainWindow, "标签10"},   // the offline notice, below the update panel's visible area
    {kMainWindow, "编辑框3"},  // two boxes without code
    {kMainWindow, "编辑框5"},
    {forms::kConfigWindow, "编辑框111"},         // the directory value, never filled
    {forms::kReportSiteWindow, "超文本浏览框1"},  // the view that sends the report
};

// Controls that their forms lay over their window's edges.
constexpr Placed kOverEdges[] = {
    {forms::kDesktopSearchWindow, "超文本浏览框2"},  // hides the frame around the page
    {forms::kGameBlockWindow, "标签1"},              // one pixel above the client area
};

bool listed(std::span<const Placed> list, const FormSpec& f, const ControlSpec& c) {
  for (const Placed& p : list) {
    if (p.window == f.key && p.control == c.name) return true;
  }
  return false;
}

// Kinds that draw nothing of their own on the window.
bool shows_nothing(ControlKind kind) {
  switch (kind) {
    case ControlKind::Timer:
    case ControlKind::ZipControl:
    case ControlKind::BalloonTip:
    case ControlKind::CommonDialog:
    case ControlKind::DragDrop:
    case ControlKind::ShapeBox:
      return true;
    default:
      return false;
  }
}

const ControlSpec* find(const FormSpec& f, std::string_view name) {
  for (const ControlSpec& c : f.controls) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

const ControlSpec* with_caption(const FormSpec& f, std::string_view caption) {
  for (const ControlSpec& c : f.controls) {
    if (c.caption == caption) return &c;
  }
  return nullptr;
}

bool has_menu_bar(const FormSpec& f) {
  for (const rt::MenuItemSpec& m : f.menus) {
    if (m.level == 0 && !m.popup_only) return true;
  }
  return false;
}

Rect client_area(const FormSpec& f) {
  return {0, 0, f.width - 2 * kFrame, f.height - kCaption - 2 * kFrame - (has_menu_bar(f) ? kMenuBar : 0)};
}

Rect own_rect(const ControlSpec& c) { return {c.x, c.y, c.x + c.width, c.y + c.height}; }

// What the control's container shows, in the container's coordinates.
Rect container_area(const FormSpec& f, const ControlSpec& c) {
  if (c.parent.empty()) return client_area(f);
  const ControlSpec* parent = find(f, c.parent);
  if (parent == nullptr) return {};
  if (parent->kind == ControlKind::TabControl) {
    return {kTabBorder, kTabHeader, parent->width - kTabBorder, parent->height - kTabBorder};
  }
  return {0, 0, parent->width, parent->height};
}

// The control's rectangle in the window's client coordinates.
Rect window_rect(const FormSpec& f, const ControlSpec& c) {
  Rect r = own_rect(c);
  for (const ControlSpec* p = find(f, c.parent); p != nullptr; p = find(f, p->parent)) {
    r = {r.left + p->x, r.top + p->y, r.right + p->x, r.bottom + p->y};
  }
  return r;
}

// A control that lay in its container's corner where the form means it to be seen, or came
// into view where it means to keep it out of sight, would show the user a form that is not
// the program's: both are checked against the container and against the whole client area,
// since not every GUI clips a control to its group box.
TEST(FormGeometry, ControlsLieInSightOrWhollyOutOfIt) {
  for (const FormFunction form : kForms) {
    const FormSpec& f = form();
    for (const ControlSpec& c : f.controls) {
      if (shows_nothing(c.kind) || listed(kOverEdges, f, c)) continue;
      SCOPED_TRACE(std::string(f.key) + " " + std::string(c.name));
      ASSERT_TRUE(c.parent.empty() || find(f, c.parent) != nullptr) << c.parent;
      const Rect area = container_area(f, c), in_window = window_rect(f, c);
      if (listed(kOutOfSight, f, c)) {
        EXPECT_FALSE(area.meets(own_rect(c))) << own_rect(c) << " in " << area;
        EXPECT_FALSE(client_area(f).meets(in_window)) << in_window << " in " << client_area(f);
      } else {
        EXPECT_TRUE(area.contains(own_rect(c))) << own_rect(c) << " in " << area;
        EXPECT_TRUE(client_area(f).contains(in_window)) << in_window << " in " << client_area(f);
      }
    }
  }
}

// The shared controls of MainWindow whose kind, container and size its code relies on.
TEST(FormGeometry, MainWindowSharedControlsHaveTheirKindsContainersAndSizes) {
  struct Case {
    std::string_view control;
    ControlKind kind;
    std::string_view parent;
    int tab_page, width, height;
  };
  constexpr Case kCases[] = {
      {"选择夹1", ControlKind::TabControl, "", -1, 492, 280},
      {"编辑框", ControlKind::EditBox, "分组框1", -1, 0, 0},
      {"编辑框1", ControlKind::EditBox, "分组框1", -1, 0, 0},
      {"图片框9", ControlKind::PictureBox, "分组框1", -1, 64, 64},
      {"图片框2", ControlKind::PictureBox, "分组框3", -1, 48, 16},
      {"标签10", ControlKind::PictureBox, "分组框3", -1, 185, 240},
      {"图片框5", ControlKind::PictureBox, "选择夹1", 0, 24, 24},
      {"树型框1", ControlKind::TreeView, "选择夹1", 2, 472, 245},
      {"超文本浏览框1", ControlKind::HtmlView, "选择夹1", 1, 16, 24},
      {"编辑框4", ControlKind::EditBox, "图片框10", -1, 136, 22},
      {"图形按钮1", ControlKind::PictureButton, "", -1, 29, 25},
  };
  const FormSpec& f = forms::main_window();
  EXPECT_EQ(find(f, "选择夹1")->x, 8);
  EXPECT_EQ(find(f, "选择夹1")->y, 8);
  for (const Case& k : kCases) {
    SCOPED_TRACE(std::string(k.control));
    const ControlSpec* c = find(f, k.control);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, k.kind);
    EXPECT_EQ(c->parent, k.parent);
    EXPECT_EQ(c->tab_page, k.tab_page);
    if (k.width > 0) {
      EXPECT_EQ(c->width, k.width);
      EXPECT_EQ(c->height, k.height);
    }
  }
  // The group boxes are the block-log panel and the update panel on the first tab.
  for (const std::string_view panel : {"分组框1", "分组框3"}) {
    EXPECT_EQ(find(f, panel)->parent, "选择夹1") << panel;
    EXPECT_EQ(find(f, panel)->tab_page, 0) << panel;
  }
}

// Beside: in the same container, the second just right of the first, on the same row.
void expect_beside(const ControlSpec* first, const ControlSpec* second) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  SCOPED_TRACE(std::string(first->name) + " | " + std::string(second->name));
  EXPECT_EQ(first->parent, second->parent);
  EXPECT_EQ(first->tab_page, second->tab_page);
  const int gap = second->x - (first->x + first->width);
  EXPECT_GE(gap, 0);
  EXPECT_LE(gap, 8);
  const int first_middle = 2 * first->y + first->height, second_middle = 2 * second->y + second->height;
  EXPECT_LE(std::abs(first_middle - second_middle), 2 * 4);
}

TEST(FormGeometry, MainWindowControlsStandBesideTheirCaptions) {
  const FormSpec& f = forms::main_window();
  expect_beside(with_caption(f, "网络连接状态："), find(f, forms::mw::kConnectionPicture));
  expect_beside(find(f, forms::mw::kUpdateStateLabel), find(f, forms::mw::kUpdateStatusPicture));
  expect_beside(with_caption(f, "特征库："), find(f, forms::mw::kLocalVersionLabel));
  expect_beside(with_caption(f, "IE安全设置："), find(f, forms::mw::kIeSettingsLink));
  expect_beside(find(f, "图片框10"), find(f, forms::mw::kSearchButton));
}

// The sizes of the images of .ico data, or none when the bytes are no icon directory.
std::vector<std::pair<int, int>> icon_sizes(std::string_view ico) {
  const auto byte = [&ico](std::size_t i) { return static_cast<unsigned char>(ico[i]); };
  if (ico.size() < 6 || byte(0) != 0 || byte(1) != 0 || byte(2) != 1 || byte(3) != 0) return {};
  const std::size_t count = byte(4) | byte(5) << 8;
  if (ico.size() < 6 + 16 * count) return {};
  std::vector<std::pair<int, int>> sizes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * i;
    sizes.emplace_back(byte(at) == 0 ? 256 : byte(at), byte(at + 1) == 0 ? 256 : byte(at + 1));
  }
  return sizes;
}

// The pictures that the forms store with their picture boxes are there once each window
// opens from its menu, and every image of each fits its box.
TEST(FormGeometry, PicturesStoredWithTheFormsFitTheirBoxes) {
  struct Case {
    std::uint32_t menu_item;
    FormFunction form;
    std::string_view box;
  };
  const Case kCases[] = {
      {637619402, &forms::about_window, forms::about::kPicture},  // "产品说明"
      {637618539, &forms::report_site_window, "图片框1"},         // "上报非法网站"
      {637630978, &forms::password_recovery_window, "图片框1"},   // "后台密码找回"
  };
  tav::testing::GuardWorld g;
  g.configure();
  g.start();
  for (const Case& k : kCases) {
    const FormSpec& f = k.form();
    SCOPED_TRACE(std::string(f.key));
    std::string picture;
    g.w.gui.on_modal([&](std::string_view form) {
      if (form == f.key) picture = g.w.gui.get(form, k.box, rt::Prop::Picture).to_text();
    });
    ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, k.menu_item));
    const ControlSpec* box = find(f, k.box);
    ASSERT_NE(box, nullptr);
    const auto sizes = icon_sizes(picture);
    ASSERT_FALSE(sizes.empty());
    for (const auto& [width, height] : sizes) {
      EXPECT_LE(width, box->width);
      EXPECT_LE(height, box->height);
    }
  }
}

}  // namespace
