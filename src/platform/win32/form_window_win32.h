// What the Windows GUI keeps for each loaded window and each of its controls. Every
// control is a child of its form's window itself, placed at its container's position
// plus its own: group boxes, tab pages and picture boxes then need no notification
// forwarding, and a tab page shows or hides its controls by their visibility alone.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/picture_image_win32.h"
#include "platform/win32/unique_handle.h"
#include "runtime/form.h"
#include "runtime/text.h"

namespace w32 {

// Command numbers: controls from kFirstControlId, menu items from kFirstMenuId, both by
// their position in the form table (WM_COMMAND carries only 16 bits of them).
inline constexpr UINT kFirstControlId = 1000;
inline constexpr UINT kFirstMenuId = 0x8000;

struct ChartBar {
  std::string name;
  double value = 0;
};

struct FormControl {
  const rt::ControlSpec* spec = nullptr;
  std::size_t index = 0;      // position in the form table
  HWND hwnd = nullptr;        // none for timers and the controls without a window
  int left = 0, top = 0;      // relative to the container, as the table gives them
  int width = 0, height = 0;
  int parent = -1;            // index of the container control, -1 for the window
  bool shown = true;          // the control's own visibility
  bool enabled = true;
  std::string text;           // the text of a control without a window
  std::uint32_t timer_period = 0;
  std::optional<COLORREF> text_colour, back_colour;
  UniqueGdiObject back_brush;
  rt::Bytes picture;
  PictureImage image;        // the picture made ready to draw; none when it is no picture
  std::string html_address;  // the last address set, whether or not a browser shows it
  bool hosts_browser = false;  // a hypertext view whose window hosts a real browser
  int chart_bar = 0;
  std::map<int, ChartBar> chart_bars;
  std::map<int, HTREEITEM> tree_items;
  int last_tree_id = 0;
  int slider_position = 0;    // the last position seen, to tell a user's move
};

struct FormWindow {
  const rt::FormSpec* form = nullptr;
  HWND hwnd = nullptr;
  std::vector<FormControl> controls;
  std::map<std::string, std::size_t, std::less<>> by_name;
  bool modal = false;
  HWND disabled_owner = nullptr;  // the window a modal window disabled
  bool created = false;           // the "created" event has run
  bool wanted_visible = true;     // the visibility the program asked for
  // The placement last asked for (0 normal, 1 normal and centred, 2 minimised, 3
  // maximised), kept while the window is hidden and applied when it is shown.
  int placement = 0;
  bool show_in_taskbar = true;
  int translucency = 255;
  std::optional<COLORREF> back_colour;
  UniqueGdiObject back_brush;

  FormControl* control(std::string_view name) {
    const auto found = by_name.find(name);
    return found == by_name.end() ? nullptr : &controls[found->second];
  }
  const FormControl* control(std::string_view name) const {
    const auto found = by_name.find(name);
    return found == by_name.end() ? nullptr : &controls[found->second];
  }
};

}  // namespace w32
