// Stored pictures (GIF, JPEG, BMP bytes) made into bitmaps, and the painting of picture
// boxes and the bar chart.
#pragma once

#include <windows.h>

#include <map>
#include <string_view>

#include "platform/win32/form_window_win32.h"
#include "platform/win32/unique_handle.h"

namespace w32 {

// A bitmap of the picture, through the system's picture loader; none when the bytes are
// no picture it knows. The size is the bitmap's in pixels.
UniqueGdiObject bitmap_from_picture(std::string_view bytes, SIZE& size);

// Paints the bitmap at the control's top-left corner over its background.
void paint_picture(HWND control, HBITMAP bitmap);

// Paints the bars, each a column scaled to the largest value, with its name below.
void paint_bar_chart(HWND control, const std::map<int, ChartBar>& bars);

}  // namespace w32
