#include "monitor/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

unsigned byte_at(const rt::Bytes& b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

// The colours of a GIF's global colour table, as 0xRRGGBB.
std::vector<std::uint32_t> gif_palette(const rt::Bytes& gif) {
  std::vector<std::uint32_t> colours;
  if (gif.size() < 13 || !(byte_at(gif, 10) & 0x80)) return colours;
  const std::size_t count = std::size_t{2} << (byte_at(gif, 10) & 7);
  for (std::size_t i = 0; i < count && 13 + 3 * i + 2 < gif.size(); ++i) {
    const std::size_t at = 13 + 3 * i;
    colours.push_back(byte_at(gif, at) << 16 | byte_at(gif, at + 1) << 8 | byte_at(gif, at + 2));
  }
  return colours;
}

struct JpegFrame {
  int width, height, components;
};

// The frame header of a baseline JPEG, found by walking its segments.
std::optional<JpegFrame> jpeg_frame(const rt::Bytes& jpeg) {
  if (jpeg.size() < 4 || byte_at(jpeg, 0) != 0xFF || byte_at(jpeg, 1) != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 9 < jpeg.size() && byte_at(jpeg, at) == 0xFF) {
    const unsigned marker = byte_at(jpeg, at + 1);
    if (marker == 0xC0) {
      return JpegFrame{static_cast<int>(byte_at(jpeg, at + 7) << 8 | byte_at(jpeg, at + 8)),
                       static_cast<int>(byte_at(jpeg, at + 5) << 8 | byte_at(jpeg, at + 6)),
                       static_cast<int>(byte_at(jpeg, at + 9))};
    }
    at += 2 + (byte_at(jpeg, at + 2) << 8 | byte_at(jpeg, at + 3));
  }
  return std::nullopt;
}

// The badges are GIFs of 48 x 16; the safe badge carries the colour 0x8000 (RGB 0,128,0),
// the danger badge red.
TEST(StoredPictures, BadgesAreGifsOfTheirSizeAndColour) {
  struct Case {
    const char* name;
    const rt::Bytes& bytes;
    std::uint32_t colour;
  };
  for (const Case& c :
       {Case{"safe", safe_badge_picture(), 0x008000}, Case{"danger", danger_badge_picture(), 0xD20000}}) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 13u);
    EXPECT_EQ(c.bytes.substr(0, 6), "GIF89a");
    EXPECT_EQ(byte_at(c.bytes, 6) | byte_at(c.bytes, 7) << 8, 48u);
    EXPECT_EQ(byte_at(c.bytes, 8) | byte_at(c.bytes, 9) << 8, 16u);
    EXPECT_EQ(c.bytes.back(), ';');
    const auto palette = gif_palette(c.bytes);
    EXPECT_NE(std::find(palette.begin(), palette.end(), c.colour), palette.end());
  }
}

// The shields are colour JPEGs of 19 x 22, a different one for each state.
TEST(StoredPictures, ShieldsAreColourJpegsOf19By22) {
  for (const rt::Bytes* shield : {&online_shield_picture(), &offline_shield_picture()}) {
    const auto frame = jpeg_frame(*shield);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 19);
    EXPECT_EQ(frame->height, 22);
    EXPECT_EQ(frame->components, 3);
    EXPECT_EQ(shield->substr(shield->size() - 2), "\xFF\xD9");
  }
  EXPECT_NE(online_shield_picture(), offline_shield_picture());
}

}  // namespace
}  // namespace tav
