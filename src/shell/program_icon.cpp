// The program's icon: a blue shield with a white rim and a white tick, drawn here as an
// .ico file of two 32-bit images (48 x 48 and 32 x 32), and as an .ico file of the small
// image alone for picture boxes too small for the large one. The drawing uses integer
// arithmetic only, so that every build makes the same bytes.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "shell/tray_icon.h"

namespace tav {
namespace {

// Drawing coordinates: the icon's square is 1024 units wide and high.
constexpr std::int64_t kUnits = 1024;
constexpr int kSamples = 4;  // sub-samples per pixel along each axis

// Whether the point lies in the shield shrunk by inset units: a curved top edge, straight
// sides, and a lower half that narrows to a rounded point.
bool in_shield(std::int64_t x, std::int64_t y, std::int64_t inset) {
  const std::int64_t dx = x >= 512 ? x - 512 : 512 - x;
  const std::int64_t half_width = 410 - inset;
  const std::int64_t point_length = 410 - inset * 3 / 2;
  if (dx > half_width || y < 90 + inset + dx * dx / 4096) return false;
  if (y <= 560) return true;
  const std::int64_t t = y - 560;
  return dx * point_length * point_length + t * t * half_width <=
         half_width * point_length * point_length;
}

struct Point {
  std::int64_t x, y;
};

// The squared distance from p to the segment a-b, in drawing units.
std::int64_t distance2(Point p, Point a, Point b) {
  const std::int64_t ax = p.x - a.x, ay = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
  const std::int64_t along = ax * bx + ay * by;
  const std::int64_t length2 = bx * bx + by * by;
  if (along <= 0) return ax * ax + ay * ay;
  if (along >= length2) {
    const std::int64_t cx = p.x - b.x, cy = p.y - b.y;
    return cx * cx + cy * cy;
  }
  return ax * ax + ay * ay - along * along / length2;
}

bool in_tick(Point p) {
  constexpr Point a{300, 520}, b{460, 680}, c{730, 380};
  constexpr std::int64_t kHalfStroke2 = 55 * 55;
  return distance2(p, a, b) <= kHalfStroke2 || distance2(p, b, c) <= kHalfStroke2;
}

struct Colour {
  std::int64_t r = 0, g = 0, b = 0;
};

// The colour at a point inside the shield, or nothing outside it.
bool colour_at(Point p, Colour& out) {
  if (!in_shield(p.x, p.y, 0)) return false;
  if (!in_shield(p.x, p.y, 60) || in_tick(p)) {
    out = {0xF4, 0xF7, 0xFA};
    return true;
  }
  // Lighter at the top, darker toward the point.
  const std::int64_t k = (p.y - 90) * 256 / 880;
  out = {0x2E + (0x0B - 0x2E) * k / 256, 0x86 + (0x3D - 0x86) * k / 256,
         0xDE + (0x91 - 0xDE) * k / 256};
  return true;
}

void put_u16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put_u32(std::string& s, std::uint32_t v) {
  put_u16(s, v & 0xFFFF);
  put_u16(s, v >> 16);
}

std::size_t mask_row_bytes(int size) { return static_cast<std::size_t>((size + 31) / 32 * 4); }

std::size_t image_bytes(int size) {
  return 40 + static_cast<std::size_t>(size) * size * 4 + mask_row_bytes(size) * size;
}

// One icon image: the bitmap header, the 32-bit colour rows and the transparency mask,
// both bottom-up.
std::string draw_image(int size) {
  std::string out;
  const std::uint32_t pixels = static_cast<std::uint32_t>(size) * size * 4;
  const std::uint32_t mask = static_cast<std::uint32_t>(mask_row_bytes(size) * size);
  put_u32(out, 40);
  put_u32(out, size);
  put_u32(out, size * 2);  // colour rows and mask rows together
  put_u16(out, 1);
  put_u16(out, 32);
  put_u32(out, 0);  // uncompressed
  put_u32(out, pixels + mask);
  for (int i = 0; i < 4; ++i) put_u32(out, 0);

  std::string mask_rows(mask, '\0');
  const std::int64_t grid = static_cast<std::int64_t>(size) * kSamples;
  for (int row = size - 1; row >= 0; --row) {
    for (int col = 0; col < size; ++col) {
      Colour sum;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point p{(2 * (col * kSamples + sx) + 1) * kUnits / (2 * grid),
                        (2 * (row * kSamples + sy) + 1) * kUnits / (2 * grid)};
          Colour c;
          if (!colour_at(p, c)) continue;
          sum.r += c.r, sum.g += c.g, sum.b += c.b;
          ++covered;
        }
      }
      const int bottom_up = size - 1 - row;
      if (covered == 0) {
        out.append(4, '\0');
        const std::size_t at = mask_row_bytes(size) * bottom_up + col / 8;
        mask_rows[at] = static_cast<char>(mask_rows[at] | (0x80 >> (col % 8)));
        continue;
      }
      out.push_back(static_cast<char>(sum.b / covered));
      out.push_back(static_cast<char>(sum.g / covered));
      out.push_back(static_cast<char>(sum.r / covered));
      out.push_back(static_cast<char>(covered * 255 / (kSamples * kSamples)));
    }
  }
  return out + mask_rows;
}

// An .ico file of the given image sizes, in that order.
std::string build_icon(std::initializer_list<int> sizes) {
  std::string out;
  put_u16(out, 0);  // reserved
  put_u16(out, 1);  // an icon, not a cursor
  put_u16(out, static_cast<std::uint32_t>(sizes.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
  for (const int size : sizes) {
    out.push_back(static_cast<char>(size));
    out.push_back(static_cast<char>(size));
    out.push_back(0);  // no palette
    out.push_back(0);
    put_u16(out, 1);   // planes
    put_u16(out, 32);  // bits per pixel
    put_u32(out, static_cast<std::uint32_t>(image_bytes(size)));
    put_u32(out, offset);
    offset += static_cast<std::uint32_t>(image_bytes(size));
  }
  for (const int size : sizes) out += draw_image(size);
  return out;
}

}  // namespace

const std::string& program_icon() {
  static const std::string icon = build_icon({48, 32});
  return icon;
}

const std::string& small_program_icon() {
  static const std::string icon = build_icon({32});
  return icon;
}

}  // namespace tav
