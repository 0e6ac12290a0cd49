// The project's stand-in for the skinning kit's library, whose own library is another
// firm's: the two exports the guard calls, with the kit's arguments. It draws nothing;
// it keeps what it was called with in shared memory named for the process that loaded
// it, where a test in another process can read it, for as long as that process runs.
#include <windows.h>

#include "platform/win32/skin_library/skin_library_record.h"

namespace {

HINSTANCE g_self = nullptr;
skin_library::Record* g_record = nullptr;

void open_record() {
  wchar_t name[64];
  skin_library::record_name(GetCurrentProcessId(), name);
  // Left open until the process ends: the record must outlive every call.
  const HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            sizeof(skin_library::Record), name);
  if (mapping == nullptr) return;
  // Another copy of the library in the same process shares the record.
  g_record = static_cast<skin_library::Record*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
}

// Each call notes which file it reached, so that copies loaded from two places tell
// themselves apart.
void log_call(char letter) {
  GetModuleFileNameW(g_self, g_record->module_path, skin_library::kPathCapacity - 1);
  if (g_record->call_count < skin_library::kCallLogCapacity) g_record->call_log[g_record->call_count] = letter;
  ++g_record->call_count;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(self);
    g_self = self;
    open_record();
  }
  return TRUE;
}

// Binds a skin held in memory. The stand-in keeps the arguments and answers 1.
int __stdcall SkinH_AttachRes(const unsigned char* skin, int size, const char* password, int hue,
                              int saturation, int brightness) {
  if (g_record == nullptr) return 1;
  skin_library::Record& r = *g_record;
  log_call('A');
  r.skin_address_was_null = skin == nullptr;
  r.skin_size = size;
  for (int i = 0; skin != nullptr && i < size && i < static_cast<int>(skin_library::kSkinCapacity); ++i) {
    r.skin[i] = skin[i];
  }
  r.password_address_was_null = password == nullptr;
  unsigned length = 0;
  for (; password != nullptr && password[length] != 0 && length + 1 < skin_library::kTextCapacity; ++length) {
    r.password[length] = password[length];
  }
  r.password[length] = 0;
  r.hue = hue;
  r.saturation = saturation;
  r.brightness = brightness;
  return 1;
}

// Turns the kit's Aero effect on (1) or off. The stand-in keeps the argument and answers 1.
int __stdcall SkinH_SetAero(int on) {
  if (g_record == nullptr) return 1;
  log_call('E');
  g_record->aero = on;
  return 1;
}

}  // extern "C"
