// The machine's own services on Windows.
#include <windows.h>

#include <atomic>

#include "platform/win32/crypto_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/libraries_win32.h"
#include "platform/win32/network_win32.h"
#include "platform/win32/objects_win32.h"
#include "platform/win32/processes_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/shell_win32.h"
#include "platform/win32/wide_text.h"
#include "runtime/native.h"

namespace rt {

std::unique_ptr<FileSystem> make_native_file_system() { return std::make_unique<w32::FilesWin32>(); }
std::unique_ptr<Crypto> make_native_crypto() { return std::make_unique<w32::CryptoWin32>(); }
std::unique_ptr<Processes> make_native_processes() { return std::make_unique<w32::ProcessesWin32>(); }
std::unique_ptr<Network> make_native_network() { return std::make_unique<w32::NetworkWin32>(); }
std::unique_ptr<Shell> make_native_shell() { return std::make_unique<w32::ShellWin32>(); }
std::unique_ptr<Registry> make_native_registry(std::string_view) {
  return std::make_unique<w32::RegistryWin32>();
}
std::unique_ptr<ObjectFactory> make_native_objects() {
  return std::make_unique<w32::ObjectFactoryWin32>();
}

std::unique_ptr<Libraries> make_native_libraries() { return std::make_unique<w32::LibrariesWin32>(); }

bool native_system_is_wine() {
  // Wine's ntdll exports its version; Windows' does not.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) path.resize(slash);
  return w32::cp936_from_wide(path);
}

std::string make_temporary_folder() {
  static std::atomic<unsigned> counter{0};
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) return {};
  std::wstring root(base, length);
  while (!root.empty() && root.back() == L'\\') root.pop_back();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring folder = root + L"\\tavrin-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(GetTickCount64() % 100000) + L"-" +
                                std::to_wstring(++counter);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return w32::cp936_from_wide(folder);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

}  // namespace rt
