// The libraries' fixtures: the headless fake over the machine's files, and on Windows the
// system's loader with the stand-in skin library that the build made.
#include <algorithm>
#include <memory>
#include <string_view>

#include "contract/machines.h"
#include "platform/headless/libraries_headless.h"
#include "runtime/native.h"
#include "runtime/text.h"

#if defined(_WIN32)
#include "platform/win32/testing_win32.h"
#include "platform/win32/wide_text.h"
#endif

namespace contract {
namespace {

// A fresh folder on the machine's files, removed with all it holds.
class LibraryFolder {
 public:
  LibraryFolder() : m_files(rt::make_native_file_system()), m_path(rt::make_temporary_folder()) {}
  ~LibraryFolder() {
    if (!m_path.empty()) m_files->delete_folder(m_path);
  }
  LibraryFolder(const LibraryFolder&) = delete;
  LibraryFolder& operator=(const LibraryFolder&) = delete;
  rt::FileSystem& files() { return *m_files; }
  const std::string& path() const { return m_path; }

 private:
  std::unique_ptr<rt::FileSystem> m_files;
  std::string m_path;
};

class HeadlessLibraries : public LibrariesFixture {
 public:
  // The stand-in library's exports, and no other.
  HeadlessLibraries() { m_libraries.set_exports_for_testing({"SkinH_AttachRes", "SkinH_SetAero"}); }
  rt::Libraries& libraries() override { return m_libraries; }
  const std::string& folder() const override { return m_folder.path(); }
  bool put_skin_library(std::string_view path) override {
    return m_folder.files().write_file(path, "the headless machine reads no library");
  }
  void search_for_libraries_in(std::string_view) override {}

  // The journal read as the library would have seen each argument: bytes by their
  // address (0 when empty), a text as zero-terminated bytes.
  SkinCalls skin_calls() override {
    SkinCalls seen;
    for (const hl::LibrariesHeadless::Call& call : m_libraries.calls()) {
      seen.library = call.library;
      const auto& a = call.arguments;
      if (call.export_name == "SkinH_AttachRes" && a.size() == 6) {
        seen.log += 'A';
        seen.skin_address_was_null = a[0].bytes.empty();
        seen.skin_size = static_cast<std::int32_t>(a[1].number);
        seen.skin = a[0].bytes.substr(0, a[1].number);
        seen.password_address_was_null = false;
        seen.password = a[2].bytes.substr(0, a[2].bytes.find('\0'));
        seen.hue = static_cast<std::int32_t>(a[3].number);
        seen.saturation = static_cast<std::int32_t>(a[4].number);
        seen.brightness = static_cast<std::int32_t>(a[5].number);
      } else if (call.export_name == "SkinH_SetAero" && a.size() == 1) {
        seen.log += 'E';
        seen.aero = static_cast<std::int32_t>(a[0].number);
      }
    }
    return seen;
  }

 private:
  LibraryFolder m_folder;
  hl::LibrariesHeadless m_libraries{m_folder.files()};
};

#if defined(_WIN32)
// The build names the library with its path on the build machine; under Wine the root of
// that file system is drive Z:.
std::string built_skin_library() {
  std::string path = TAVRIN_SKIN_LIBRARY;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  return rt::replace_text(path, "/", "\\");
}

class Win32Libraries : public LibrariesFixture {
 public:
  Win32Libraries() : m_libraries(rt::make_native_libraries()) {
    // Copies of the library loaded by earlier tests of this process share one record.
    const auto record = w32::testing::skin_library_record(w32::testing::process_id());
    m_calls_before = record ? record->call_count : 0;
  }
  ~Win32Libraries() override {
    if (m_searching) w32::testing::set_library_search_folder({});
  }
  rt::Libraries& libraries() override { return *m_libraries; }
  const std::string& folder() const override { return m_folder.path(); }
  bool put_skin_library(std::string_view path) override {
    return w32::testing::copy_file(built_skin_library(), path);
  }
  void search_for_libraries_in(std::string_view folder) override {
    m_searching = w32::testing::set_library_search_folder(folder);
  }

  SkinCalls skin_calls() override {
    SkinCalls seen;
    const auto record = w32::testing::skin_library_record(w32::testing::process_id());
    if (!record) return seen;
    const skin_library::Record& r = *record;
    for (std::uint32_t i = m_calls_before; i < r.call_count && i < skin_library::kCallLogCapacity; ++i) {
      seen.log += r.call_log[i];
    }
    seen.library = w32::cp936_from_wide(std::wstring_view(r.module_path));
    seen.skin_address_was_null = r.skin_address_was_null != 0;
    seen.skin_size = r.skin_size;
    const auto kept = std::min<std::uint32_t>(r.skin_address_was_null ? 0 : r.skin_size, skin_library::kSkinCapacity);
    seen.skin.assign(reinterpret_cast<const char*>(r.skin), kept);
    seen.password_address_was_null = r.password_address_was_null != 0;
    seen.password = r.password;
    seen.hue = r.hue;
    seen.saturation = r.saturation;
    seen.brightness = r.brightness;
    seen.aero = r.aero;
    return seen;
  }

 private:
  LibraryFolder m_folder;
  std::unique_ptr<rt::Libraries> m_libraries;
  std::uint32_t m_calls_before = 0;
  bool m_searching = false;
};
#endif

}  // namespace

Backend<LibrariesFixture> headless_libraries() {
  return {"headless", [] { return std::make_unique<HeadlessLibraries>(); }};
}

#if defined(_WIN32)
Backend<LibrariesFixture> win32_libraries() {
  return {"win32", [] { return std::make_unique<Win32Libraries>(); }};
}
#endif

}  // namespace contract
