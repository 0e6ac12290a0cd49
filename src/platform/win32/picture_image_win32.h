// A stored picture made ready to draw in a picture box: a bitmap of GIF, JPEG or BMP
// bytes, or one image of .ico data.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/win32/unique_handle.h"

namespace w32 {

class PictureImage {
 public:
  PictureImage() = default;

  // The picture of the bytes for a box of the given size. GIF, JPEG and BMP bytes go
  // through the system's picture loader. Of .ico data the image that suits the box is
  // taken, as its natural size: the largest that fits within the box, or the smallest
  // when none fits; of two images of one size, the one with more colours. No picture when
  // the bytes are none that the system knows.
  static PictureImage from_bytes(std::string_view bytes, SIZE box);

  explicit operator bool() const { return m_bitmap || m_icon; }
  // The picture's own size in pixels.
  SIZE size() const { return m_size; }
  // Draws the picture at its own size with its top-left corner at (x, y). Where an icon
  // is transparent or translucent, what the device context holds there shows through.
  void draw(HDC dc, int x, int y) const;

 private:
  UniqueGdiObject m_bitmap;
  UniqueIcon m_icon;
  SIZE m_size{};
};

}  // namespace w32
