#include "platform/win32/shell_win32.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace w32 {

bool ShellWin32::open_address(std::string_view address) {
  if (address.empty()) return false;
  const std::wstring target = wide_from_cp936(address);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute answers a value above 32 when it succeeded.
  return result > 32;
}

}  // namespace w32
