#include "platform/win32/libraries_win32.h"

#include <windows.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/win32/wide_text.h"

namespace w32 {
namespace {

static_assert(sizeof(void*) == 4, "the exports take 32-bit arguments, addresses among them");

using Word = std::uint32_t;
constexpr std::size_t kMaxArguments = 8;

bool is_ascii_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// A drive path ("C:\...") or a network path ("\\server\..."). A bare name, a relative path
// and a path from the current drive's root all leave the choice of file to the system.
bool is_full_path(const std::wstring& path) {
  if (path.size() < 3) return false;
  if (is_ascii_letter(path[0]) && path[1] == L':' && path[2] == L'\\') return true;
  return path[0] == L'\\' && path[1] == L'\\';
}

Word word_of(const rt::LibraryArgument& argument) {
  switch (argument.kind) {
    case rt::LibraryArgument::Kind::Number:
      return argument.number;
    case rt::LibraryArgument::Kind::Bytes:
      return argument.bytes.empty() ? 0 : reinterpret_cast<std::uintptr_t>(argument.bytes.data());
    case rt::LibraryArgument::Kind::Text:
      // A std::string's bytes are always followed by a zero byte.
      return reinterpret_cast<std::uintptr_t>(argument.bytes.c_str());
  }
  return 0;
}

template <std::size_t I>
using WordAt = Word;

// The export as a stdcall function of exactly N words: the callee takes them off the
// stack, so the count must be the one it was built with.
template <std::size_t... I>
void call_with(FARPROC function, const Word* words, std::index_sequence<I...>) {
  using Function = Word(__stdcall*)(WordAt<I>...);
  reinterpret_cast<Function>(reinterpret_cast<void (*)()>(function))(words[I]...);
}

template <std::size_t N>
void call_n(FARPROC function, const Word* words) {
  call_with(function, words, std::make_index_sequence<N>{});
}

void dispatch(FARPROC function, const std::vector<Word>& words) {
  switch (words.size()) {
    case 0: return call_n<0>(function, words.data());
    case 1: return call_n<1>(function, words.data());
    case 2: return call_n<2>(function, words.data());
    case 3: return call_n<3>(function, words.data());
    case 4: return call_n<4>(function, words.data());
    case 5: return call_n<5>(function, words.data());
    case 6: return call_n<6>(function, words.data());
    case 7: return call_n<7>(function, words.data());
    case 8: return call_n<8>(function, words.data());
  }
}

}  // namespace

void* LibrariesWin32::load(const std::wstring& path) {
  const auto found = m_modules.find(path);
  if (found != m_modules.end()) return found->second;
  // A failed load is not kept: a later call may find the file in place.
  const HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) return nullptr;
  m_modules.emplace(path, module);
  return module;
}

bool LibrariesWin32::call(std::string_view library_path, std::string_view export_name,
                          const std::vector<rt::LibraryArgument>& arguments) {
  if (arguments.size() > kMaxArguments) return false;
  const auto path = wide_path(library_path);
  if (!path || !is_full_path(*path)) return false;
  void* module = load(*path);
  if (module == nullptr) return false;
  const FARPROC function = GetProcAddress(static_cast<HMODULE>(module), std::string(export_name).c_str());
  if (function == nullptr) return false;
  std::vector<Word> words;
  words.reserve(arguments.size());
  for (const rt::LibraryArgument& argument : arguments) words.push_back(word_of(argument));
  dispatch(function, words);
  return true;
}

}  // namespace w32
