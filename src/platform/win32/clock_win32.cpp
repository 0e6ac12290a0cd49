/*
 * Answers each clock call directly from the system, holding no state.
 */
#include "platform/win32/clock_win32.h"

#include <windows.h>

namespace w32 {

std::uint64_t ClockWin32::milliseconds() const { return GetTickCount64(); }

rt::DateTime ClockWin32::local_time() const {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

void ClockWin32::sleep(int ms) {
  // Cast to DWORD, -1 would become INFINITE and the thread would not wake.
  if (ms > 0) Sleep(static_cast<DWORD>(ms));
}

}  // namespace w32
