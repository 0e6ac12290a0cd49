// Every window of both Windows programs as its form builds it, shown on the display with
// no handler behind it (only the icons that its handlers show are put in), and the pixels
// that Windows drew for it. The test of the windows'
// pixels and the program that takes their screenshots share these.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/win32/gui_win32.h"
#include "runtime/form.h"

namespace pictures {

struct FormEntry {
  const char* program;  // "Tavrins" or "Tavringuard"
  const rt::FormSpec& (*form)();
};
std::span<const FormEntry> every_form();
// The form of the key, or nullptr.
const rt::FormSpec* form_named(std::string_view key);

// The pixels of a window, 0x00RRGGBB, row by row from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What the window's device context holds of the whole window, frame included.
Picture capture_window(HWND hwnd);

// Handles every message that arrives for ms, so that the windows are painted.
void settle(int ms);

// A picture that a handler of the programs puts into a picture box when its window is
// created: no handler runs here, so show_form puts it there itself.
struct CreatedPicture {
  std::string_view form, control;
  const std::string& (*bytes)();
};
std::span<const CreatedPicture> created_pictures();

// Loads the form's window non-modally, shows it where its form puts it even when the form
// keeps it hidden, with the pictures its handlers would give it and its first tab control
// on the given page (-1: as the form has it). Answers the window, or nullptr.
HWND show_form(w32::GuiWin32& gui, const rt::FormSpec& form, int tab = -1);

// The form name of the window's first tab control, "" for none; its number of pages.
std::string_view first_tab_control(const rt::FormSpec& form);
int page_count(const rt::FormSpec& form, std::string_view tabs);

// The control's rectangle within its window's picture, the frame included.
RECT control_rect(HWND window, HWND control);

}  // namespace pictures
