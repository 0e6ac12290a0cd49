// Window handles cross the seam as unsigned 32-bit values. Windows keeps every window
// handle within 32 bits, also in 64-bit processes, so the conversion loses nothing.
#pragma once

#include <windows.h>

#include "runtime/window.h"

namespace w32 {

inline rt::WindowHandle handle_of(HWND window) {
  return static_cast<rt::WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

inline HWND hwnd_of(rt::WindowHandle window) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

}  // namespace w32
