#include "platform/win32/picture_image_win32.h"

#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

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

std::uint32_t read_u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}

std::uint32_t read_u32(std::string_view b, std::size_t at) { return read_u16(b, at) | read_u16(b, at + 2) << 16; }

// .ico data begins with a directory: a reserved zero, the type 1 and the number of images,
// then 16 bytes per image.
constexpr std::size_t kDirectorySize = 6, kEntrySize = 16;

bool is_icon_file(std::string_view b) {
  return b.size() >= kDirectorySize && read_u16(b, 0) == 0 && read_u16(b, 2) == 1;
}

struct IconEntry {
  int width = 0, height = 0, bits = 0;
  std::size_t offset = 0, size = 0;
};

// The images that the directory names and the data holds; a width or height of 0 stands
// for 256.
std::vector<IconEntry> icon_entries(std::string_view b) {
  std::vector<IconEntry> entries;
  const std::size_t count = read_u16(b, 4);
  for (std::size_t i = 0; i < count && kDirectorySize + (i + 1) * kEntrySize <= b.size(); ++i) {
    const std::size_t at = kDirectorySize + i * kEntrySize;
    IconEntry e;
    e.width = static_cast<std::uint8_t>(b[at]) == 0 ? 256 : static_cast<std::uint8_t>(b[at]);
    e.height = static_cast<std::uint8_t>(b[at + 1]) == 0 ? 256 : static_cast<std::uint8_t>(b[at + 1]);
    e.bits = static_cast<int>(read_u16(b, at + 6));
    e.size = read_u32(b, at + 8);
    e.offset = read_u32(b, at + 12);
    if (e.size > 0 && e.offset <= b.size() && e.size <= b.size() - e.offset) entries.push_back(e);
  }
  return entries;
}

bool fits(const IconEntry& e, SIZE box) { return e.width <= box.cx && e.height <= box.cy; }

// Whether a suits the box better than b.
bool suits_better(const IconEntry& a, const IconEntry& b, SIZE box) {
  if (fits(a, box) != fits(b, box)) return fits(a, box);
  const long area_a = static_cast<long>(a.width) * a.height, area_b = static_cast<long>(b.width) * b.height;
  if (area_a != area_b) return fits(a, box) ? area_a > area_b : area_a < area_b;
  return a.bits > b.bits;
}

std::optional<IconEntry> suiting_entry(std::string_view b, SIZE box) {
  const std::vector<IconEntry> entries = icon_entries(b);
  if (entries.empty()) return std::nullopt;
  return *std::min_element(entries.begin(), entries.end(),
                           [box](const IconEntry& x, const IconEntry& y) { return suits_better(x, y, box); });
}

// The icon's size, from the bitmaps the system made of it.
SIZE icon_size(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return {};
  const UniqueGdiObject colour(info.hbmColor), mask(info.hbmMask);
  BITMAP bitmap{};
  if (colour && GetObjectW(colour.get(), sizeof(bitmap), &bitmap)) return {bitmap.bmWidth, bitmap.bmHeight};
  // An icon without colours keeps its mask and its image one above the other.
  if (mask && GetObjectW(mask.get(), sizeof(bitmap), &bitmap)) return {bitmap.bmWidth, bitmap.bmHeight / 2};
  return {};
}

UniqueGdiObject bitmap_from_bytes(std::string_view bytes) {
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
  if (FAILED(picture.p->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture.p->get_Handle(&handle))) {
    return {};
  }
  // The picture object owns its bitmap: a copy outlives it.
  return UniqueGdiObject(CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0, 0,
                                   LR_CREATEDIBSECTION));
}

}  // namespace

PictureImage PictureImage::from_bytes(std::string_view bytes, SIZE box) {
  PictureImage image;
  if (bytes.empty()) return image;
  if (is_icon_file(bytes)) {
    const std::optional<IconEntry> entry = suiting_entry(bytes, box);
    if (!entry) return image;
    // The system reads the image's header in place: the copy gives it aligned bytes, and
    // it does not write them, though it takes them as writable. Sizes of 0 keep the
    // image's own size.
    std::vector<BYTE> bits(bytes.begin() + static_cast<std::ptrdiff_t>(entry->offset),
                           bytes.begin() + static_cast<std::ptrdiff_t>(entry->offset + entry->size));
    image.m_icon.reset(CreateIconFromResourceEx(bits.data(), static_cast<DWORD>(bits.size()), TRUE, 0x00030000, 0,
                                                0, LR_DEFAULTCOLOR));
    if (image.m_icon) image.m_size = icon_size(image.m_icon.get());
    if (image.m_size.cx <= 0 || image.m_size.cy <= 0) return {};
    return image;
  }
  image.m_bitmap = bitmap_from_bytes(bytes);
  BITMAP info{};
  if (!image.m_bitmap || !GetObjectW(image.m_bitmap.get(), sizeof(info), &info)) return {};
  image.m_size = {info.bmWidth, info.bmHeight};
  return image;
}

void PictureImage::draw(HDC dc, int x, int y) const {
  if (m_icon) {
    DrawIconEx(dc, x, y, m_icon.get(), m_size.cx, m_size.cy, 0, nullptr, DI_NORMAL);
    return;
  }
  if (!m_bitmap) return;
  const HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  const HGDIOBJ previous = SelectObject(source, m_bitmap.get());
  BitBlt(dc, x, y, m_size.cx, m_size.cy, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
}

}  // namespace w32
