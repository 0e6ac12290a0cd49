/*
 * Converts between code page 936 and UTF-16 through two helpers, each of which measures first and
 * then fills a string of that size. The lenient functions turn a refusal into an empty string,
 * while the strict ones pass it on as nullopt; wide_path builds on the strict form.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace w32 {
namespace {

std::optional<std::wstring> to_wide(std::string_view text, DWORD flags) {
  // The Windows call fails on length 0, so without this an empty text would look like an error.
  if (text.empty()) return std::wstring();
  if (text.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(text.size());
  // With MB_ERR_INVALID_CHARS an invalid sequence gives 0 here. The explicit length means no
  // terminator is counted: 8 bytes of "中文 abc" need 6 units.
  const int needed = MultiByteToWideChar(kCodePage936, flags, text.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(kCodePage936, flags, text.data(), size, out.data(), needed);
  return out;
}

std::optional<std::string> to_cp936(std::wstring_view text, bool strict) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(text.size());
  BOOL used_default = FALSE;
  BOOL* used = strict ? &used_default : nullptr;
  const int needed = WideCharToMultiByte(kCodePage936, 0, text.data(), size, nullptr, 0, nullptr, used);
  // In strict mode used_default reports that some character was replaced by the default one;
  // otherwise it stays FALSE.
  if (needed <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(kCodePage936, 0, text.data(), size, out.data(), needed, nullptr, nullptr);
  return out;
}

}  // namespace

std::wstring wide_from_cp936(std::string_view text) { return to_wide(text, 0).value_or(L""); }

std::string cp936_from_wide(std::wstring_view text) { return to_cp936(text, false).value_or(""); }

std::optional<std::wstring> wide_from_cp936_strict(std::string_view text) {
  return to_wide(text, MB_ERR_INVALID_CHARS);
}

std::optional<std::string> cp936_from_wide_strict(std::wstring_view text) {
  return to_cp936(text, true);
}

std::optional<std::wstring> wide_path(std::string_view cp936_path) {
  auto wide = wide_from_cp936_strict(cp936_path);
  if (!wide) return std::nullopt;
  for (wchar_t& c : *wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

// The result points into the caller's field and is valid only as long as that is.
std::string_view until_nul(std::string_view field) {
  const auto end = field.find('\0');
  return end == std::string_view::npos ? field : field.substr(0, end);
}

}  // namespace w32
