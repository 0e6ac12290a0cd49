// The painting of picture boxes and of the bar chart.
#pragma once

#include <windows.h>

#include <map>

#include "platform/win32/form_window_win32.h"
#include "platform/win32/picture_image_win32.h"

namespace w32 {

// Paints the picture at the control's top-left corner over the control's background, the
// one its window gives a static control.
void paint_picture(HWND control, const PictureImage& picture);

// Paints the bars, each a column scaled to the largest value, with its name below.
void paint_bar_chart(HWND control, const std::map<int, ChartBar>& bars);

}  // namespace w32
