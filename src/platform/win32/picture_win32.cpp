#include "platform/win32/picture_win32.h"

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace w32 {

void paint_picture(HWND control, const PictureImage& picture) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(control, &paint);
  RECT area;
  GetClientRect(control, &area);
  // As a static control asks for its background, so that the box looks the same with a
  // picture as without one.
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  FillRect(dc, &area, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  picture.draw(dc, 0, 0);
  EndPaint(control, &paint);
}

void paint_bar_chart(HWND control, const std::map<int, ChartBar>& bars) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(control, &paint);
  RECT area;
  GetClientRect(control, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  double largest = 0;
  for (const auto& [index, bar] : bars) largest = std::max(largest, bar.value);
  const int count = static_cast<int>(bars.size());
  const int label_height = 18;
  if (count > 0 && largest > 0 && area.right > 0 && area.bottom > label_height) {
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const int slot = area.right / count;
    const int chart_height = area.bottom - label_height - 4;
    int i = 0;
    for (const auto& [index, bar] : bars) {
      const int height = static_cast<int>(chart_height * (bar.value / largest));
      RECT column{i * slot + slot / 4, chart_height - height + 2, i * slot + slot * 3 / 4, chart_height + 2};
      FillRect(dc, &column, GetSysColorBrush(COLOR_HIGHLIGHT));
      RECT label{i * slot, chart_height + 4, (i + 1) * slot, area.bottom};
      const std::wstring name = wide_from_cp936(bar.name);
      DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &label, DT_CENTER | DT_SINGLELINE);
      ++i;
    }
  }
  EndPaint(control, &paint);
}

}  // namespace w32
