// The real guard under Windows (or Wine): Tavrins.exe started from a program folder of
// its own, configured, with nothing else of the system around it. These tests start
// real processes and wait for them; they run one at a time, since the guard's title is
// the same for every instance on the desktop.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/files_win32.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/testing_win32.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "runtime/native.h"
#include "shell/skin.h"

namespace {

constexpr wchar_t kTitle[] = L"Tavrinnet 5.8";
constexpr char kPasswordKey[] = "SOFTWARE\\tavrin ware\\Authorize\\peizi";
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunValue[] = "Tavrinnet安全软件";
constexpr DWORD kStartWaitMs = 60000;

// The build names the programs with their paths on the build machine; under Wine the
// root of that file system is drive Z:.
std::wstring built_program(const char* built) {
  std::wstring path = w32::wide_from_cp936(built);
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// A registry value put back as it was when the test began.
class SavedValue {
 public:
  SavedValue(std::string key, std::string value) : m_key(std::move(key)), m_value(std::move(value)) {
    if (m_registry.exists(m_key, m_value)) m_saved = m_registry.read(m_key, m_value);
  }
  ~SavedValue() {
    if (m_saved) {
      m_registry.write(m_key, m_value, *m_saved);
    } else {
      m_registry.remove(m_key, m_value);
    }
  }

 private:
  w32::RegistryWin32 m_registry;
  std::string m_key, m_value;
  std::optional<std::string> m_saved;
};

// The program started in the current folder given, or in the test's own.
w32::UniqueHandle start(const std::wstring& exe, const wchar_t* current_folder = nullptr) {
  std::wstring command = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, current_folder, &startup,
                      &info)) {
    return {};
  }
  CloseHandle(info.hThread);
  return w32::UniqueHandle(info.hProcess);
}

// The guard's window once its start-up has run to the end (from then on its message loop
// answers), when it belongs to another process than not_of. A process handle, when
// given, gives up waiting once that process has ended.
HWND wait_for_running_guard(HANDLE process, DWORD not_of = 0) {
  const ULONGLONG give_up = GetTickCount64() + kStartWaitMs;
  while (GetTickCount64() < give_up) {
    if (process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
    const HWND window = FindWindowW(nullptr, kTitle);
    DWORD owner = 0;
    if (window) GetWindowThreadProcessId(window, &owner);
    DWORD_PTR answer = 0;
    if (window && owner != not_of &&
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &answer)) {
      return window;
    }
    Sleep(200);
  }
  return nullptr;
}

BOOL CALLBACK note_visible_window(HWND window, LPARAM wanted) {
  auto* search = reinterpret_cast<std::pair<DWORD, bool>*>(wanted);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->first && IsWindowVisible(window)) search->second = true;
  return TRUE;
}

bool has_visible_window(DWORD process) {
  std::pair<DWORD, bool> search{process, false};
  EnumWindows(&note_visible_window, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

DWORD process_of(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return id;
}

// Ends every process whose executable lies in the folder: the programs restart each
// other, so each one's own handle is not enough. Nothing from elsewhere is touched.
void end_processes_in(const std::wstring& folder) {
  for (int round = 0; round < 3; ++round) {
    w32::FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
      const w32::UniqueHandle process(
          OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID));
      if (!process) continue;
      wchar_t image[MAX_PATH];
      DWORD length = MAX_PATH;
      if (!QueryFullProcessImageNameW(process.get(), 0, image, &length)) continue;
      const std::wstring path(image, length);
      if (path.size() <= folder.size() || CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()),
                                                                folder.c_str(), static_cast<int>(folder.size()),
                                                                TRUE) != CSTR_EQUAL) {
        continue;
      }
      TerminateProcess(process.get(), 1);
      WaitForSingleObject(process.get(), 10000);
    }
  }
}

// Whether the shell knows an icon of the window with the number: changing nothing about
// it succeeds only then.
bool has_tray_icon(HWND window, UINT id) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = id;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// The files of the modules loaded in the process; nothing when they could not be listed.
std::optional<std::vector<std::wstring>> modules_of(DWORD process) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    // A process that is loading a module at that moment makes the snapshot fail: try again.
    w32::FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, process));
    if (!snapshot) {
      Sleep(100);
      continue;
    }
    std::vector<std::wstring> modules;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot.get(), &entry); more; more = Module32NextW(snapshot.get(), &entry)) {
      modules.emplace_back(entry.szExePath);
    }
    if (!modules.empty()) return modules;
  }
  return std::nullopt;
}

bool same_path(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The modules whose file is named name, wherever they were loaded from.
std::vector<std::wstring> named(const std::vector<std::wstring>& modules, const std::wstring& name) {
  std::vector<std::wstring> found;
  for (const std::wstring& path : modules) {
    const std::wstring base = path.substr(path.find_last_of(L"\\/") + 1);
    if (same_path(base, name)) found.push_back(path);
  }
  return found;
}

// The folder put in front of PATH for the programs the test starts, until the object goes.
class PathInFront {
 public:
  explicit PathInFront(const std::wstring& folder) {
    const DWORD length = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (length > 0) {
      m_saved.assign(length, L'\0');
      m_saved.resize(GetEnvironmentVariableW(L"PATH", m_saved.data(), length));
    }
    SetEnvironmentVariableW(L"PATH", (folder + L";" + m_saved).c_str());
  }
  ~PathInFront() { SetEnvironmentVariableW(L"PATH", m_saved.empty() ? nullptr : m_saved.c_str()); }
  PathInFront(const PathInFront&) = delete;
  PathInFront& operator=(const PathInFront&) = delete;

 private:
  std::wstring m_saved;
};

class GuardSmoke : public testing::Test {
 protected:
  void SetUp() override {
    if (FindWindowW(nullptr, kTitle)) GTEST_SKIP() << "a window titled \"Tavrinnet 5.8\" is already open";
    m_folder = rt::make_temporary_folder();
    ASSERT_FALSE(m_folder.empty());
    m_wide_folder = w32::wide_from_cp936(m_folder);
    m_exe = m_wide_folder + L"\\Tavrins.exe";
    m_watchdog_exe = m_wide_folder + L"\\Tavringuard.exe";
    ASSERT_TRUE(CopyFileW(built_program(TAVRIN_GUARD_EXE).c_str(), m_exe.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(built_program(TAVRIN_WATCHDOG_EXE).c_str(), m_watchdog_exe.c_str(), FALSE));
    // A configured program: the operation password's value is there.
    w32::RegistryWin32().write(kPasswordKey, "use", "configured");
  }

  void TearDown() override {
    if (m_folder.empty()) return;
    end_processes_in(m_wide_folder + L"\\");
    w32::FilesWin32().delete_folder(m_folder);
  }

  SavedValue m_password{kPasswordKey, "use"};
  SavedValue m_autostart{kRunKey, kRunValue};
  std::string m_folder;
  std::wstring m_wide_folder, m_exe, m_watchdog_exe;
  w32::UniqueHandle m_first, m_second;
};

TEST_F(GuardSmoke, StartsHiddenWithItsTrayIconAndRefusesASecondInstance) {
  m_first = start(m_exe);
  ASSERT_TRUE(m_first);
  const HWND window = wait_for_running_guard(m_first.get());
  ASSERT_NE(window, nullptr) << "the guard did not take its title";
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(has_tray_icon(window, 1));
  EXPECT_FALSE(has_tray_icon(window, 2));
  // Its logon entry names it by its full path, in quotes.
  EXPECT_EQ(w32::RegistryWin32().read(kRunKey, kRunValue), "\"" + m_folder + "\\Tavrins.exe\"");

  m_second = start(m_exe);
  ASSERT_TRUE(m_second);
  ASSERT_EQ(WaitForSingleObject(m_second.get(), kStartWaitMs), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(m_second.get(), &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(WaitForSingleObject(m_first.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(FindWindowW(nullptr, kTitle), window);
}

TEST_F(GuardSmoke, TheWatchdogStartsTheGuardAndStartsItAgainAfterItIsEnded) {
  m_first = start(m_watchdog_exe);
  ASSERT_TRUE(m_first);
  // The watchdog has no window of its own on the screen, and starts the guard within its
  // period of 5 s.
  const HWND guard = wait_for_running_guard(nullptr);
  ASSERT_NE(guard, nullptr) << "the watchdog did not start the guard";
  EXPECT_FALSE(has_visible_window(GetProcessId(m_first.get())));
  const DWORD first_guard = process_of(guard);
  const w32::UniqueHandle ended(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, first_guard));
  ASSERT_TRUE(ended);
  ASSERT_TRUE(TerminateProcess(ended.get(), 1));
  ASSERT_EQ(WaitForSingleObject(ended.get(), 10000), WAIT_OBJECT_0);
  const HWND again = wait_for_running_guard(nullptr, first_guard);
  ASSERT_NE(again, nullptr) << "the guard was not started again";
  EXPECT_NE(process_of(again), first_guard);
  EXPECT_EQ(WaitForSingleObject(m_first.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace


namespace {

// The guard beside the project's stand-in skin library, with a copy of the library in a
// folder elsewhere that is both the guard's current folder and the first folder of its
// PATH: the places where the system's search would find a library named without a path.
class GuardSkin : public GuardSmoke {
 protected:
  void SetUp() override {
    GuardSmoke::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_elsewhere = rt::make_temporary_folder();
    ASSERT_FALSE(m_elsewhere.empty());
    m_wide_elsewhere = w32::wide_from_cp936(m_elsewhere);
    ASSERT_TRUE(CopyFileW(built_program(TAVRIN_SKIN_LIBRARY).c_str(), (m_wide_elsewhere + L"\\SkinH_EL.dll").c_str(),
                          FALSE));
    m_library = m_wide_folder + L"\\SkinH_EL.dll";
  }

  void TearDown() override {
    GuardSmoke::TearDown();
    if (!m_elsewhere.empty()) w32::FilesWin32().delete_folder(m_elsewhere);
  }

  // Starts the guard in the folder elsewhere and waits until its start-up has ended.
  HWND start_guard() {
    PathInFront path(m_wide_elsewhere);
    m_first = start(m_exe, m_wide_elsewhere.c_str());
    return m_first ? wait_for_running_guard(m_first.get()) : nullptr;
  }

  std::string m_elsewhere;
  std::wstring m_wide_elsewhere, m_library;
};

TEST_F(GuardSkin, WritesTheLibraryHiddenAndCallsBothExportsFromTheProgramFolder) {
  const HWND window = start_guard();
  ASSERT_NE(window, nullptr) << "the guard did not start";

  const DWORD attributes = GetFileAttributesW(m_library.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "no library was written";
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  const w32::FilesWin32 files;
  const std::string built = files.read_all(w32::cp936_from_wide(built_program(TAVRIN_SKIN_LIBRARY)));
  ASSERT_FALSE(built.empty());
  EXPECT_TRUE(files.read_all(m_folder + "\\SkinH_EL.dll") == built) << "the written library is not the stand-in";

  const DWORD guard = GetProcessId(m_first.get());
  const auto modules = modules_of(guard);
  ASSERT_TRUE(modules) << "the guard's modules could not be listed";
  const std::vector<std::wstring> loaded = named(*modules, L"SkinH_EL.dll");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_TRUE(same_path(loaded[0], m_library));

  const auto record = w32::testing::skin_library_record(guard);
  ASSERT_TRUE(record) << "the stand-in keeps no record for the guard";
  EXPECT_EQ(std::string(record->call_log, std::min<std::uint32_t>(record->call_count, 2)), "AE");
  EXPECT_EQ(record->call_count, 2u);
  EXPECT_TRUE(same_path(record->module_path, m_library));
  const std::string_view skin_one = tav::stored_skins()[0];
  EXPECT_EQ(record->skin_size, static_cast<std::int32_t>(skin_one.size()));
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(record->skin), skin_one.size()), skin_one);
  EXPECT_FALSE(record->password_address_was_null);
  EXPECT_STREQ(record->password, "");
  EXPECT_EQ(record->hue, 0);
  EXPECT_EQ(record->saturation, 0);
  EXPECT_EQ(record->brightness, 0);
  EXPECT_EQ(record->aero, 1);
}

TEST_F(GuardSkin, ALibraryThatCannotBeLoadedFromTheProgramFolderIsNotSoughtElsewhere) {
  // A folder of the library's name: start-up can neither delete it as a file nor write
  // the library over it, and no library can be loaded from it.
  ASSERT_TRUE(CreateDirectoryW(m_library.c_str(), nullptr));

  const HWND window = start_guard();
  ASSERT_NE(window, nullptr) << "the guard did not get through its start-up";
  EXPECT_TRUE(has_tray_icon(window, 1));
  EXPECT_TRUE(w32::FilesWin32().is_folder(m_folder + "\\SkinH_EL.dll"));

  const DWORD guard = GetProcessId(m_first.get());
  const auto modules = modules_of(guard);
  ASSERT_TRUE(modules) << "the guard's modules could not be listed";
  EXPECT_TRUE(named(*modules, L"SkinH_EL.dll").empty());
  EXPECT_FALSE(w32::testing::skin_library_record(guard)) << "a copy of the library ran inside the guard";
}

}  // namespace
