// The GUI thread's COM apartment: single-threaded, as the shell, the picture loader and
// the browser objects expect. Opened for the lifetime of the object.
#pragma once

#include <objbase.h>

namespace w32 {

class ComApartment {
 public:
  ComApartment() : m_opened(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (m_opened) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool m_opened;
};

}  // namespace w32
