#include "platform/win32/processes_win32.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

constexpr DWORD kEndWaitMs = 5000;

struct ProcessEntry {
  DWORD id;
  std::string name;
};

std::optional<std::vector<ProcessEntry>> snapshot() {
  FileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return std::nullopt;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  std::vector<ProcessEntry> found;
  if (!Process32FirstW(snap.get(), &entry)) return std::nullopt;
  do {
    found.push_back({entry.th32ProcessID, cp936_from_wide(entry.szExeFile)});
  } while (Process32NextW(snap.get(), &entry));
  return found;
}

// The user SID of a process's token, as bytes; empty when it cannot be read.
std::vector<BYTE> token_user(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return {};
  const UniqueHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  if (!IsValidSid(sid)) return {};
  const BYTE* bytes = static_cast<const BYTE*>(sid);
  return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

}  // namespace

std::optional<std::vector<std::string>> ProcessesWin32::list() const {
  auto entries = snapshot();
  if (!entries) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(entries->size());
  for (auto& e : *entries) names.push_back(std::move(e.name));
  return names;
}

bool ProcessesWin32::start(std::string_view path) {
  const auto application = wide_path(path);
  if (!application) return false;
  // CreateProcessW may write into the command line, so it gets its own buffer.
  std::wstring command_line = L"\"" + *application + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application->c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

int ProcessesWin32::end_by_name(std::string_view name) {
  const auto entries = snapshot();
  if (!entries) return 0;
  const std::vector<BYTE> me = token_user(GetCurrentProcess());
  if (me.empty()) return 0;
  const DWORD self = GetCurrentProcessId();
  int ended = 0;
  for (const auto& e : *entries) {
    if (e.id == self || !rt::equals_ignore_case(e.name, name)) continue;
    const UniqueHandle process(
        OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, e.id));
    if (!process || token_user(process.get()) != me) continue;
    if (!TerminateProcess(process.get(), 1)) continue;
    WaitForSingleObject(process.get(), kEndWaitMs);
    ++ended;
  }
  return ended;
}

}  // namespace w32
