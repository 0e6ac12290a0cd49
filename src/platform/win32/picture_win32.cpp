#include "platform/win32/picture_win32.h"

#include <ole2.h>
#include <olectl.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

// Releases a COM interface pointer when it goes out of scope.
template <typename T>
struct ComRef {
  T* p = nullptr;
  ~ComRef() {
    if (p) p->Release();
  }
};

}  // namespace

UniqueGdiObject bitmap_from_picture(std::string_view bytes, SIZE& size) {
  size = {};
  if (bytes.empty()) return {};
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return {};
  void* data = GlobalLock(memory);
  std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
  GlobalUnlock(memory);
  ComRef<IStream> stream;
  // The stream frees the memory when it is released.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream.p))) {
    GlobalFree(memory);
    return {};
  }
  ComRef<IPicture> picture;
  if (FAILED(OleLoadPicture(stream.p, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                            reinterpret_cast<void**>(&picture.p)))) {
    return {};
  }
  OLE_HANDLE handle = 0;
  SHORT type = 0;
  if (FAILED(picture.p->get_Type(&type)) || type != PICTYPE_BITMAP ||
      FAILED(picture.p->get_Handle(&handle))) {
    return {};
  }
  // The picture object owns its bitmap: a copy outlives it.
  const HANDLE copy = CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP,
                                0, 0, LR_CREATEDIBSECTION);
  if (!copy) return {};
  BITMAP info{};
  GetObjectW(copy, sizeof(info), &info);
  size = {info.bmWidth, info.bmHeight};
  return UniqueGdiObject(copy);
}

void paint_picture(HWND control, HBITMAP bitmap) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(control, &paint);
  RECT area;
  GetClientRect(control, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  const HDC source = CreateCompatibleDC(dc);
  const HGDIOBJ previous = SelectObject(source, bitmap);
  BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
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
