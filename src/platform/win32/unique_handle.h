// Owners of Windows resources. Each wrapper closes its resource exactly once, with the
// function that the resource's kind needs, and can be moved but not copied.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <bcrypt.h>

#include <utility>

namespace w32 {

// Owns a value of type T that Close releases; Invalid is the value that owns nothing.
template <typename T, typename Close, T Invalid = T{}>
class Unique {
 public:
  Unique() = default;
  explicit Unique(T value) : m_value(value) {}
  Unique(Unique&& other) noexcept : m_value(std::exchange(other.m_value, Invalid)) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) reset(std::exchange(other.m_value, Invalid));
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { reset(); }

  T get() const { return m_value; }
  explicit operator bool() const { return m_value != Invalid; }
  T release() { return std::exchange(m_value, Invalid); }
  void reset(T value = Invalid) {
    if (m_value != Invalid) Close{}(m_value);
    m_value = value;
  }

 private:
  T m_value = Invalid;
};

struct CloseKernelHandle {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
struct CloseFind {
  void operator()(HANDLE h) const { FindClose(h); }
};
struct CloseKey {
  void operator()(HKEY k) const { RegCloseKey(k); }
};
struct CloseAlgorithm {
  void operator()(BCRYPT_ALG_HANDLE a) const { BCryptCloseAlgorithmProvider(a, 0); }
};
struct CloseHash {
  void operator()(BCRYPT_HASH_HANDLE h) const { BCryptDestroyHash(h); }
};
struct CloseSocket {
  void operator()(SOCKET s) const { closesocket(s); }
};
struct CloseIcon {
  void operator()(HICON i) const { DestroyIcon(i); }
};
struct CloseMenu {
  void operator()(HMENU m) const { DestroyMenu(m); }
};
struct CloseGdiObject {
  void operator()(HGDIOBJ o) const { DeleteObject(o); }
};
struct CloseWindow {
  void operator()(HWND w) const { DestroyWindow(w); }
};

// Handles that most functions answer with NULL on failure.
using UniqueHandle = Unique<HANDLE, CloseKernelHandle, nullptr>;
// Handles that CreateFile, CreateToolhelp32Snapshot and FindFirstFile answer with
// INVALID_HANDLE_VALUE on failure. (A template argument cannot be a cast pointer, so
// the two kinds are told apart by a wrapper each.)
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE h) : m_handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  HANDLE get() const { return m_handle.get(); }
  explicit operator bool() const { return static_cast<bool>(m_handle); }
  void reset() { m_handle.reset(); }

 private:
  UniqueHandle m_handle;
};
class FindHandle {
 public:
  FindHandle() = default;
  explicit FindHandle(HANDLE h) : m_handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  HANDLE get() const { return m_handle.get(); }
  explicit operator bool() const { return static_cast<bool>(m_handle); }

 private:
  Unique<HANDLE, CloseFind, nullptr> m_handle;
};
using UniqueKey = Unique<HKEY, CloseKey, nullptr>;
using UniqueAlgorithm = Unique<BCRYPT_ALG_HANDLE, CloseAlgorithm, nullptr>;
using UniqueHash = Unique<BCRYPT_HASH_HANDLE, CloseHash, nullptr>;
using UniqueSocket = Unique<SOCKET, CloseSocket, INVALID_SOCKET>;
using UniqueIcon = Unique<HICON, CloseIcon, nullptr>;
using UniqueMenu = Unique<HMENU, CloseMenu, nullptr>;
using UniqueGdiObject = Unique<HGDIOBJ, CloseGdiObject, nullptr>;
using UniqueWindow = Unique<HWND, CloseWindow, nullptr>;

}  // namespace w32
