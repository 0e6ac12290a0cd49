// The notification area through Shell_NotifyIconW. The core hands over its 488-byte
// notification-icon block (the ANSI record of shell version 5.0); it is copied field by
// field into the system's own wide record, its texts read as code page 936.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/services.h"

namespace w32 {

class TrayWin32 : public rt::Tray {
 public:
  TrayWin32() = default;
  ~TrayWin32() override;
  TrayWin32(const TrayWin32&) = delete;
  TrayWin32& operator=(const TrayWin32&) = delete;

  bool notify(std::uint32_t message, const std::array<std::uint8_t, 488>& block) override;
  // CreateIconFromResource on one image of .ico data; the icon lives until destroy_icon
  // or until the tray object goes.
  std::uint32_t create_icon(std::string_view image_bytes, std::uint32_t version) override;
  bool destroy_icon(std::uint32_t icon) override;

 private:
  std::vector<std::uint32_t> m_icons;
};

}  // namespace w32
