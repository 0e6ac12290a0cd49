#include "platform/win32/testing_win32.h"

#include <windows.h>
#include <commctrl.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/window_handle_win32.h"

namespace w32::testing {

std::uint32_t process_id() { return GetCurrentProcessId(); }

bool delete_registry_tree(std::string_view key) {
  return RegDeleteTreeW(HKEY_CURRENT_USER, wide_from_cp936(key).c_str()) == ERROR_SUCCESS;
}

std::string system_profile_string(std::string_view path, std::string_view section, std::string_view key) {
  const auto file = wide_path(path);
  if (!file) return {};
  std::wstring value(4096, L'\0');
  const DWORD length = GetPrivateProfileStringW(wide_from_cp936(section).c_str(), wide_from_cp936(key).c_str(),
                                                L"", value.data(), static_cast<DWORD>(value.size()),
                                                file->c_str());
  value.resize(length);
  return cp936_from_wide(value);
}

bool set_read_only(std::string_view path) {
  const auto file = wide_path(path);
  return file && SetFileAttributesW(file->c_str(), FILE_ATTRIBUTE_READONLY);
}

bool set_window_text_wide(std::uint32_t window, std::u16string_view text) {
  const std::wstring wide(text.begin(), text.end());
  return SetWindowTextW(hwnd_of(window), wide.c_str()) != FALSE;
}

bool copy_file(std::string_view from, std::string_view to) {
  const auto source = wide_path(from), target = wide_path(to);
  return source && target && CopyFileW(source->c_str(), target->c_str(), FALSE);
}

void sleep_ms(std::uint32_t ms) { Sleep(ms); }

void wait_for_message(std::uint32_t ms) { MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT); }

std::optional<skin_library::Record> skin_library_record(std::uint32_t process_id) {
  wchar_t name[64];
  skin_library::record_name(process_id, name);
  const HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
  if (mapping == nullptr) return std::nullopt;
  std::optional<skin_library::Record> record;
  if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(skin_library::Record))) {
    record = *static_cast<const skin_library::Record*>(view);
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  return record;
}

bool set_library_search_folder(std::string_view folder) {
  if (folder.empty()) return SetDllDirectoryW(nullptr) != FALSE;
  const auto wide = wide_path(folder);
  return wide && SetDllDirectoryW(wide->c_str()) != FALSE;
}

int screen_height() { return GetSystemMetrics(SM_CYSCREEN); }

bool control_in_sight(std::uint32_t window, std::uint32_t control) {
  const HWND form = hwnd_of(window), child = hwnd_of(control);
  if (!form || !child || !IsWindowVisible(child) || IsIconic(form)) return false;
  RECT client{}, r{}, both{};
  GetClientRect(form, &client);
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  return IntersectRect(&both, &client, &r) != FALSE;
}

bool slider_is_vertical(std::uint32_t slider) {
  const HWND hwnd = hwnd_of(slider);
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return lstrcmpiW(name, TRACKBAR_CLASSW) == 0 && (GetWindowLongW(hwnd, GWL_STYLE) & TBS_VERT) != 0;
}

std::vector<ListViewColumn> list_view_columns(std::uint32_t list_view) {
  const HWND hwnd = hwnd_of(list_view);
  std::vector<ListViewColumn> columns;
  for (int i = 0;; ++i) {
    wchar_t title[256] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = 256;
    if (!SendMessageW(hwnd, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column))) break;
    columns.push_back({cp936_from_wide(title), column.cx});
  }
  return columns;
}

ChildProcess::ChildProcess(std::string_view path, std::string_view arguments) {
  std::wstring command = L"\"" + wide_from_cp936(path) + L"\" " + wide_from_cp936(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
  CloseHandle(info.hThread);
  m_process = info.hProcess;
}

ChildProcess::~ChildProcess() {
  if (m_process == nullptr) return;
  TerminateProcess(m_process, 0);
  WaitForSingleObject(m_process, 5000);
  CloseHandle(m_process);
}

}  // namespace w32::testing
