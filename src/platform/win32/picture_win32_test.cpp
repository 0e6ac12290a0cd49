#include "platform/win32/picture_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace w32 {
namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// A 2 x 2 bitmap file of 24 bits per pixel.
std::string bmp_file() {
  std::string pixels(16, '\x7F');  // two rows of 6 bytes, each padded to 8
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = 2;
  info.biHeight = 2;
  info.biPlanes = 1;
  info.biBitCount = 24;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  return std::string(reinterpret_cast<const char*>(&file), sizeof(file)) +
         std::string(reinterpret_cast<const char*>(&info), sizeof(info)) + pixels;
}

// A 1 x 1 GIF.
std::string gif_file() {
  return bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                0x21, 0xF9, 4, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B});
}

// An 8 x 8 grey baseline JPEG: one block whose only coefficient is a zero DC difference,
// with one-code Huffman tables.
std::string jpeg_file() {
  std::string j = bytes({0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0});
  j += std::string(64, '\x01');
  j += bytes({0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
  for (int table_class : {0x00, 0x10}) {
    j += bytes({0xFF, 0xC4, 0, 20, table_class, 1});
    j += std::string(15, '\0');
    j += '\0';  // the one symbol: category 0 (DC) or end of block (AC)
  }
  j += bytes({0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 63, 0, 0x3F, 0xFF, 0xD9});
  return j;
}

TEST(PictureWin32, StoredPicturesOfEachKindBecomeBitmaps) {
  struct Case {
    const char* kind;
    std::string file;
    LONG width, height;
  };
  const std::vector<Case> cases{{"bmp", bmp_file(), 2, 2}, {"gif", gif_file(), 1, 1}, {"jpeg", jpeg_file(), 8, 8}};
  for (const Case& c : cases) {
    SIZE size{};
    const UniqueGdiObject bitmap = bitmap_from_picture(c.file, size);
    EXPECT_TRUE(bitmap) << c.kind;
    EXPECT_EQ(size.cx, c.width) << c.kind;
    EXPECT_EQ(size.cy, c.height) << c.kind;
  }
}

TEST(PictureWin32, OtherBytesGiveNoBitmap) {
  SIZE size{};
  EXPECT_FALSE(bitmap_from_picture("", size));
  EXPECT_FALSE(bitmap_from_picture("no picture here", size));
  EXPECT_FALSE(bitmap_from_picture(gif_file().substr(0, 10), size));
}

}  // namespace
}  // namespace w32
