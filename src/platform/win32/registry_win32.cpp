#include "platform/win32/registry_win32.h"

#include <windows.h>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

// Key paths use "\" as Windows does; a "/" is a character of a key name there, so the
// path is converted as it is.
UniqueKey open_key(std::string_view key, REGSAM access) {
  const auto name = wide_from_cp936_strict(key);
  if (!name) return {};
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, name->c_str(), 0, access, &opened) != ERROR_SUCCESS) return {};
  return UniqueKey(opened);
}

// The value's data as text: REG_SZ and REG_EXPAND_SZ as stored, without expanding,
// and a missing final NUL tolerated. Other kinds read as "".
std::optional<std::string> read_text(HKEY key, const std::wstring& value) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, value.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::string();
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &got) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  data.resize(got / sizeof(wchar_t));
  const auto end = data.find(L'\0');
  if (end != std::wstring::npos) data.resize(end);
  return cp936_from_wide(data);
}

// Creates or opens the key for setting values; nothing when it cannot.
UniqueKey create_key(std::string_view key) {
  const auto name = wide_from_cp936_strict(key);
  if (!name) return {};
  HKEY created = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, name->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &created, nullptr) != ERROR_SUCCESS) {
    return {};
  }
  return UniqueKey(created);
}

}  // namespace

std::string RegistryWin32::read(std::string_view key, std::string_view value) const {
  const UniqueKey opened = open_key(key, KEY_QUERY_VALUE);
  const auto name = wide_from_cp936_strict(value);
  if (!opened || !name) return {};
  return read_text(opened.get(), *name).value_or("");
}

bool RegistryWin32::write(std::string_view key, std::string_view value, std::string_view text) {
  const auto value_name = wide_from_cp936_strict(value);
  if (!value_name) return false;
  const UniqueKey opened = create_key(key);
  if (!opened) return false;
  const std::wstring data = wide_from_cp936(text);
  const DWORD size = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(opened.get(), value_name->c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(data.c_str()), size) == ERROR_SUCCESS;
}

bool RegistryWin32::write_dword(std::string_view key, std::string_view value, std::uint32_t number) {
  const auto value_name = wide_from_cp936_strict(value);
  if (!value_name) return false;
  const UniqueKey opened = create_key(key);
  if (!opened) return false;
  const DWORD data = number;
  return RegSetValueExW(opened.get(), value_name->c_str(), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&data), sizeof(data)) == ERROR_SUCCESS;
}

std::optional<std::uint32_t> RegistryWin32::read_dword(std::string_view key, std::string_view value) const {
  const UniqueKey opened = open_key(key, KEY_QUERY_VALUE);
  const auto name = wide_from_cp936_strict(value);
  if (!opened || !name) return std::nullopt;
  DWORD type = 0, data = 0, size = sizeof(data);
  if (RegQueryValueExW(opened.get(), name->c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(data)) {
    return std::nullopt;
  }
  return data;
}

bool RegistryWin32::remove(std::string_view key, std::string_view value) {
  const UniqueKey opened = open_key(key, KEY_SET_VALUE);
  const auto name = wide_from_cp936_strict(value);
  return opened && name && RegDeleteValueW(opened.get(), name->c_str()) == ERROR_SUCCESS;
}

bool RegistryWin32::exists(std::string_view key, std::string_view value) const {
  const UniqueKey opened = open_key(key, KEY_QUERY_VALUE);
  const auto name = wide_from_cp936_strict(value);
  return opened && name &&
         RegQueryValueExW(opened.get(), name->c_str(), nullptr, nullptr, nullptr, nullptr) ==
             ERROR_SUCCESS;
}

std::vector<std::string> RegistryWin32::value_names(std::string_view key) const {
  std::vector<std::string> names;
  const UniqueKey opened = open_key(key, KEY_QUERY_VALUE);
  if (!opened) return names;
  DWORD longest = 0;
  if (RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return names;
  }
  std::wstring buffer(longest + 1, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG status = RegEnumValueW(opened.get(), index, buffer.data(), &length, nullptr, nullptr,
                                      nullptr, nullptr);
    if (status != ERROR_SUCCESS) break;
    names.push_back(cp936_from_wide(std::wstring_view(buffer.data(), length)));
  }
  return names;
}

}  // namespace w32
