// The headless GUI's own records of its windows and controls, shared by its source files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/headless/gui_headless.h"

namespace hl {

struct GuiHeadless::Control {
  rt::ControlSpec spec;
  std::string name;
  std::string parent;  // the container's form name, "" for the window
  rt::WindowHandle handle = 0;
  std::string text;
  bool text_fits = true;  // false while text stands for characters code page 936 lacks
  std::string picture;
  std::int32_t text_colour = 0;
  std::int32_t back_colour = 0xFFFFFF;
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  int position = 0;
  int minimum = 0;
  int maximum = 100;
  int selection = -1;
  int tab = 0;
  std::string html_address;
  std::uint32_t period = 0;
  int timer_id = 0;
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::string> items;
  std::vector<TreeItem> tree;
  int last_tree_id = 0;
  int chart_bar = 0;
  std::map<int, std::pair<std::string, double>> bars;
};

struct GuiHeadless::Window {
  rt::FormSpec spec{};
  std::string key;
  rt::WindowHandle handle = 0;
  bool modal = false;
  bool enabled = true;
  bool destroying = false;
  int left = 0, top = 0, width = 0, height = 0;
  std::map<std::string, Control, std::less<>> controls;
  std::string focused;
};

// Kinds that the runtime draws without a window of their own.
bool is_windowless(rt::ControlKind kind);
// The window class that a control of the kind has on the desktop.
const char* control_class(rt::ControlKind kind);

}  // namespace hl
