// Form data: one table per window, from which every GUI back end builds its windows.
// Controls are keyed by (window, form name); several windows reuse the same form names.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rt {

enum class ControlKind {
  Label,
  TransparentLabel,
  EditBox,
  PictureBox,
  PictureButton,
  Hyperlink,
  Button,
  CheckBox,
  RadioButton,
  ComboBox,
  Slider,
  ListBox,
  TreeView,
  TabControl,
  ListView,
  GroupBox,
  Timer,
  BarChart,
  HtmlView,
  ZipControl,
  BalloonTip,
  CommonDialog,
  DragDrop,
  ShapeBox,
};

// Control flags.
enum : std::uint32_t {
  kMultiLine = 1u << 0,
  kPassword = 1u << 1,
  kHidden = 1u << 2,
  kReadOnly = 1u << 3,
  kVScroll = 1u << 4,
  kHScroll = 1u << 5,
  kChecked = 1u << 6,
  kDisabled = 1u << 7,
  kNoTextLimit = 1u << 8,  // an edit box that never drops text (the block log)
  kVertical = 1u << 9,     // a slider whose positions run from top to bottom
};

enum class Event {
  Created,        // the window was built; runs during the load
  Clicked,        // a button, check box, radio button or picture button
  Selected,       // a combo box or tab control changed its selection
  LeftPress,      // the left mouse button went down on the control
  Tick,           // a timer's period elapsed
  ListItemSelected,
  CanBeClosed,    // a close request; the handler answers true to let the window close
  Tray,           // the tray icon's callback (arg: the mouse message)
  SliderMoved,    // the user moved a slider (a programmatic set raises nothing)
  MenuItem,       // a menu or pop-up menu item was chosen
  Destroyed,      // the window is gone
};

struct ControlSpec {
  ControlKind kind;
  std::string_view name;     // form name, unique within its window
  std::uint32_t number;      // the control's fixed identity
  int x, y, width, height;
  std::string_view caption;  // caption or initial text
  std::uint32_t flags = 0;
  std::string_view parent = {};  // group box or tab control holding it, "" for the window
  int tab_page = -1;             // page of the parent tab control, -1 for none
  std::string_view items = {};   // initial list items joined by "\n" (combo boxes, tabs)
  int value = 0;                 // slider position, timer period, selection
  int minimum = 0, maximum = 0;  // slider range
};

struct MenuItemSpec {
  std::string_view menu;     // the menu bar title or pop-up menu name it belongs to
  std::string_view caption;  // "-" for a separator
  std::uint32_t number;
  std::string_view handler;  // bound handler, "" for none
  int level = 1;             // 0 for a menu bar title or pop-up menu name
  bool popup_only = false;   // on a level-0 entry: a pop-up menu, not on the menu bar
};

struct EventBinding {
  std::string_view control;  // "" for the window itself
  Event event;
  std::string_view handler;
};

struct FormSpec {
  std::string_view key;    // the role name, for instance "MainWindow"
  std::uint32_t number;    // the form's fixed identity
  std::string_view title;  // caption in the form (may be empty)
  int x, y, width, height;
  std::span<const ControlSpec> controls;
  std::span<const MenuItemSpec> menus;
  std::span<const EventBinding> events;
  bool show_in_taskbar = true;
  bool visible = true;
};

}  // namespace rt
