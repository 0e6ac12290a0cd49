#include "platform/win32/tray_win32.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

// The core's block: the field offsets of NOTIFYICONDATAA of shell version 5.0.
struct BlockLayout {
  static constexpr std::size_t kSize = 0, kWindow = 4, kId = 8, kFlags = 12, kCallback = 16,
                               kIcon = 20, kTip = 24, kState = 152, kStateMask = 156, kInfo = 160,
                               kTimeout = 416, kInfoTitle = 420, kInfoFlags = 484, kEnd = 488;
  static constexpr std::size_t kTipBytes = 128, kInfoBytes = 256, kInfoTitleBytes = 64;
};

#if defined(__i386__) || defined(_M_IX86)
// The system's record as Windows 7 and later define it for 32-bit programs, and the
// ANSI record whose first 488 bytes are the core's block.
static_assert(sizeof(NOTIFYICONDATAW) == 956);
static_assert(offsetof(NOTIFYICONDATAW, szTip) == 24);
static_assert(offsetof(NOTIFYICONDATAW, szInfo) == 288);
static_assert(offsetof(NOTIFYICONDATAW, guidItem) == 936);
static_assert(NOTIFYICONDATAA_V2_SIZE == BlockLayout::kEnd);
static_assert(offsetof(NOTIFYICONDATAA, szTip) == BlockLayout::kTip);
static_assert(offsetof(NOTIFYICONDATAA, dwState) == BlockLayout::kState);
static_assert(offsetof(NOTIFYICONDATAA, szInfo) == BlockLayout::kInfo);
static_assert(offsetof(NOTIFYICONDATAA, uTimeout) == BlockLayout::kTimeout);
static_assert(offsetof(NOTIFYICONDATAA, szInfoTitle) == BlockLayout::kInfoTitle);
static_assert(offsetof(NOTIFYICONDATAA, dwInfoFlags) == BlockLayout::kInfoFlags);
#endif

std::uint32_t word_at(const std::array<std::uint8_t, 488>& block, std::size_t offset) {
  return static_cast<std::uint32_t>(block[offset]) | (static_cast<std::uint32_t>(block[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(block[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(block[offset + 3]) << 24);
}

std::string_view text_at(const std::array<std::uint8_t, 488>& block, std::size_t offset, std::size_t bytes) {
  return until_nul(std::string_view(reinterpret_cast<const char*>(block.data()) + offset, bytes));
}

// Copies the text into a wide field of count characters, cut to leave room for the NUL.
template <std::size_t N>
void copy_text(wchar_t (&field)[N], std::string_view text) {
  const std::wstring wide = wide_from_cp936(text);
  const std::size_t length = std::min(wide.size(), N - 1);
  std::copy_n(wide.data(), length, field);
  field[length] = L'\0';
}

}  // namespace

TrayWin32::~TrayWin32() {
  for (std::uint32_t icon : m_icons) DestroyIcon(reinterpret_cast<HICON>(static_cast<std::uintptr_t>(icon)));
}

bool TrayWin32::notify(std::uint32_t message, const std::array<std::uint8_t, 488>& block) {
  using L = BlockLayout;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(word_at(block, L::kWindow)));
  data.uID = word_at(block, L::kId);
  data.uFlags = word_at(block, L::kFlags) & (NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_STATE | NIF_INFO);
  data.uCallbackMessage = word_at(block, L::kCallback);
  data.hIcon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(word_at(block, L::kIcon)));
  copy_text(data.szTip, text_at(block, L::kTip, L::kTipBytes));
  data.dwState = word_at(block, L::kState);
  data.dwStateMask = word_at(block, L::kStateMask);
  copy_text(data.szInfo, text_at(block, L::kInfo, L::kInfoBytes));
  data.uTimeout = word_at(block, L::kTimeout);
  copy_text(data.szInfoTitle, text_at(block, L::kInfoTitle, L::kInfoTitleBytes));
  data.dwInfoFlags = word_at(block, L::kInfoFlags);
  return Shell_NotifyIconW(message, &data) != FALSE;
}

std::uint32_t TrayWin32::create_icon(std::string_view image_bytes, std::uint32_t version) {
  if (image_bytes.empty() || image_bytes.size() > 0x7FFFFFFF) return 0;
  // CreateIconFromResource does not write the bytes, though it takes them as writable.
  auto* bits = reinterpret_cast<PBYTE>(const_cast<char*>(image_bytes.data()));
  const HICON icon = CreateIconFromResource(bits, static_cast<DWORD>(image_bytes.size()), TRUE, version);
  if (!icon) return 0;
  const auto handle = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(icon));
  m_icons.push_back(handle);
  return handle;
}

bool TrayWin32::destroy_icon(std::uint32_t icon) {
  const auto found = std::find(m_icons.begin(), m_icons.end(), icon);
  if (found == m_icons.end()) return false;
  m_icons.erase(found);
  return DestroyIcon(reinterpret_cast<HICON>(static_cast<std::uintptr_t>(icon))) != FALSE;
}

}  // namespace w32
