#include "platform/win32/tray_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "platform/win32/desktop_win32.h"

namespace w32 {
namespace {

// One 32 x 32 image of .ico data at 32 bits per pixel: the header, the colour rows and
// the mask rows, as an icon file's entry holds it.
std::string icon_image() {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = 32;
  header.biHeight = 64;  // colour rows and mask rows together
  header.biPlanes = 1;
  header.biBitCount = 32;
  std::string image(reinterpret_cast<const char*>(&header), sizeof(header));
  for (int i = 0; i < 32 * 32; ++i) image += std::string("\x20\x80\xF0\xFF", 4);
  image += std::string(32 * 4, '\0');
  return image;
}

void put_word(std::array<std::uint8_t, 488>& block, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) block[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(TrayWin32, TheShellTakesTheCoresBlock) {
  DesktopWin32 desktop;
  TrayWin32 tray;
  const rt::WindowHandle owner = desktop.create_window_for_testing("TavrinTrayTest", "tray owner");
  ASSERT_NE(owner, 0u);
  const std::string image = icon_image();
  ASSERT_EQ(image.size(), 4264u);
  const std::uint32_t icon = tray.create_icon(image, 0x00030000);
  ASSERT_NE(icon, 0u);

  std::array<std::uint8_t, 488> block{};
  put_word(block, 0, 488);
  put_word(block, 4, owner);
  put_word(block, 8, 1);
  put_word(block, 12, 7);  // message, icon and tip
  put_word(block, 16, 123456);
  put_word(block, 20, icon);
  const std::string tip = "Tavrin正在保护你的上网安全";
  std::memcpy(block.data() + 24, tip.data(), tip.size());

  EXPECT_TRUE(tray.notify(0, block));   // add
  EXPECT_TRUE(tray.notify(1, block));   // modify: the shell knows the icon
  EXPECT_TRUE(tray.notify(2, block));   // delete
  EXPECT_FALSE(tray.notify(1, block));  // gone
  EXPECT_TRUE(tray.destroy_icon(icon));
  EXPECT_FALSE(tray.destroy_icon(icon));
  desktop.destroy_window_for_testing(owner);
}

TEST(TrayWin32, BytesThatAreNoIconGiveNoIcon) {
  TrayWin32 tray;
  EXPECT_EQ(tray.create_icon("", 0x00030000), 0u);
  EXPECT_EQ(tray.create_icon("not an icon at all", 0x00030000), 0u);
}

}  // namespace
}  // namespace w32
