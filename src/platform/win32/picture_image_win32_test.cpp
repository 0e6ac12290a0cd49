#include "platform/win32/picture_image_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

// One image of .ico data, 24 or 32 bits per pixel, of the colour (0xAARRGGBB) that
// pixel gives each point; where a 32-bit image's alpha is 0 the mask is set.
std::string ico_image(int side, int bits, const std::function<std::uint32_t(int x, int y)>& pixel) {
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = side;
  info.biHeight = side * 2;  // the colour rows and the mask rows
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bits);
  const int row_bytes = (side * bits + 31) / 32 * 4, mask_row_bytes = (side + 31) / 32 * 4;
  std::string colours, mask(static_cast<std::size_t>(mask_row_bytes * side), '\0');
  for (int y = side - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < side; ++x) {
      const std::uint32_t p = pixel(x, y);
      row += {static_cast<char>(p), static_cast<char>(p >> 8), static_cast<char>(p >> 16)};
      if (bits == 32) row += static_cast<char>(p >> 24);
      if (bits == 32 && (p >> 24) == 0) {
        const std::size_t at = static_cast<std::size_t>((side - 1 - y) * mask_row_bytes + x / 8);
        mask[at] = static_cast<char>(mask[at] | (0x80 >> (x % 8)));
      }
    }
    row.resize(static_cast<std::size_t>(row_bytes), '\0');
    colours += row;
  }
  return std::string(reinterpret_cast<const char*>(&info), sizeof(info)) + colours + mask;
}

struct IcoEntry {
  int side, bits;
  std::string image;
};

std::string ico_file(const std::vector<IcoEntry>& entries) {
  auto u16 = [](std::uint32_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
  auto u32 = [&](std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
  std::string file = u16(0) + u16(1) + u16(static_cast<std::uint32_t>(entries.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const IcoEntry& e : entries) {
    file += {static_cast<char>(e.side), static_cast<char>(e.side), 0, 0};
    file += u16(1) + u16(static_cast<std::uint32_t>(e.bits)) + u32(static_cast<std::uint32_t>(e.image.size())) +
            u32(offset);
    offset += static_cast<std::uint32_t>(e.image.size());
  }
  for (const IcoEntry& e : entries) file += e.image;
  return file;
}

std::function<std::uint32_t(int, int)> plain(std::uint32_t argb) {
  return [argb](int, int) { return argb; };
}

// A 32-bit device context of the size, filled with the colour (0x00RRGGBB), whose pixels
// read back.
class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t fill) : m_width(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    m_previous = SelectObject(m_dc, m_bitmap);
    std::fill(m_bits, m_bits + width * height, fill);
  }
  ~Canvas() {
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  std::uint32_t at(int x, int y) const {
    GdiFlush();
    return m_bits[y * m_width + x] & 0x00FFFFFF;
  }

 private:
  int m_width;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
  std::uint32_t* m_bits = nullptr;
};

bool close_to(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
    if (x - y > 2 || y - x > 2) return false;
  }
  return true;
}

TEST(PictureImageWin32, StoredPicturesOfEachKindBecomePicturesOfTheirSize) {
  struct Case {
    const char* kind;
    std::string file;
    LONG width, height;
  };
  const std::vector<Case> cases{{"bmp", bmp_file(), 2, 2},
                                {"gif", gif_file(), 1, 1},
                                {"jpeg", jpeg_file(), 8, 8},
                                {"ico", ico_file({{16, 32, ico_image(16, 32, plain(0xFF102030))}}), 16, 16}};
  for (const Case& c : cases) {
    const PictureImage picture = PictureImage::from_bytes(c.file, {100, 100});
    EXPECT_TRUE(picture) << c.kind;
    EXPECT_EQ(picture.size().cx, c.width) << c.kind;
    EXPECT_EQ(picture.size().cy, c.height) << c.kind;
  }
}

TEST(PictureImageWin32, AnIconShowsTheLargestImageThatFitsItsBox) {
  // Out of order, and with a 24-bit image beside the 32-bit one of the same size.
  const std::string file = ico_file({{16, 32, ico_image(16, 32, plain(0xFF00FF00))},
                                     {48, 32, ico_image(48, 32, plain(0xFFFF0000))},
                                     {32, 24, ico_image(32, 24, plain(0x00FFFF00))},
                                     {32, 32, ico_image(32, 32, plain(0xFF0000FF))}});
  const struct {
    SIZE box;
    LONG side;
    std::uint32_t colour;
  } cases[] = {{{56, 56}, 48, 0xFF0000}, {{48, 48}, 48, 0xFF0000}, {{32, 40}, 32, 0x0000FF},
               {{56, 47}, 32, 0x0000FF}, {{20, 20}, 16, 0x00FF00}, {{8, 8}, 16, 0x00FF00}};
  for (const auto& c : cases) {
    const PictureImage picture = PictureImage::from_bytes(file, c.box);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.size().cx, c.side) << c.box.cx << " x " << c.box.cy;
    EXPECT_EQ(picture.size().cy, c.side) << c.box.cx << " x " << c.box.cy;
    Canvas canvas(64, 64, 0x808080);
    picture.draw(canvas.dc(), 0, 0);
    EXPECT_EQ(canvas.at(c.side / 2, c.side / 2), c.colour) << c.box.cx << " x " << c.box.cy;
  }
}

TEST(PictureImageWin32, AnIconDrawsAtItsSizeWithItsAlphaOverWhatLiesBeneath) {
  // Columns of alpha 0, 128 and 255, and a last one of alpha 255 in another colour.
  const std::string file = ico_file({{4, 32, ico_image(4, 32, [](int x, int) -> std::uint32_t {
                                        const std::uint32_t alpha[] = {0x00, 0x80, 0xFF, 0xFF};
                                        return alpha[x] << 24 | (x == 3 ? 0xFFFFFF : 0x2040C0);
                                      })}});
  const PictureImage picture = PictureImage::from_bytes(file, {32, 32});
  ASSERT_TRUE(picture);
  const std::uint32_t beneath = 0x808080;
  Canvas canvas(8, 8, beneath);
  picture.draw(canvas.dc(), 2, 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      std::uint32_t want = beneath;
      if (x >= 2 && x < 6 && y >= 1 && y < 5) {
        const std::uint32_t drawn[] = {beneath, 0x5060A0, 0x2040C0, 0xFFFFFF};
        want = drawn[x - 2];
      }
      EXPECT_TRUE(close_to(canvas.at(x, y), want)) << x << "," << y << ": " << std::hex << canvas.at(x, y);
    }
  }
}

TEST(PictureImageWin32, OtherBytesGiveNoPicture) {
  const std::string icon = ico_file({{16, 32, ico_image(16, 32, plain(0xFF102030))}});
  std::string beyond = icon;
  beyond[18] = static_cast<char>(0x40);  // the image's offset points past the data
  std::string no_images = icon.substr(0, 6);
  no_images[4] = 0;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"nothing", ""},
               {"text", "no picture here"},
               {"a cut GIF", gif_file().substr(0, 10)},
               {"an icon directory without images", no_images},
               {"an image beyond the data", beyond},
               {"a cut icon image", icon.substr(0, icon.size() - 300)},
               {"an image cut short within its own size", ico_file({{16, 32, ico_image(16, 32, plain(0xFF102030)).substr(0, 100)}})},
               {"an image that is no bitmap", ico_file({{16, 32, std::string(40, '\x7F')}})}};
  for (const auto& c : cases) EXPECT_FALSE(PictureImage::from_bytes(c.bytes, {64, 64})) << c.what;
}

}  // namespace
}  // namespace w32
