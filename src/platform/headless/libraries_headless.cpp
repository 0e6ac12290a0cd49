#include "platform/headless/libraries_headless.h"

#include <algorithm>

namespace hl {
namespace {

constexpr std::size_t kMaxArguments = 8;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A full path of Windows ("C:\...", "\\server\..."), or of the Linux file system that
// the headless machine's files live on ("/tmp/..."). A bare or relative name would leave
// the choice of file to a search, which no caller may rely on.
bool is_full_path(std::string_view path) {
  if (path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
      path[1] == ':' && is_separator(path[2])) {
    return true;
  }
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) return true;
#if defined(_WIN32)
  return false;
#else
  return !path.empty() && path[0] == '/';
#endif
}

}  // namespace

bool LibrariesHeadless::call(std::string_view library_path, std::string_view export_name,
                             const std::vector<rt::LibraryArgument>& arguments) {
  if (arguments.size() > kMaxArguments || !is_full_path(library_path)) return false;
  if (!m_files.exists(library_path) || m_files.is_folder(library_path)) return false;
  if (m_exports && std::find(m_exports->begin(), m_exports->end(), export_name) == m_exports->end()) {
    return false;
  }
  m_calls.push_back({std::string(library_path), std::string(export_name), arguments});
  return true;
}

}  // namespace hl
