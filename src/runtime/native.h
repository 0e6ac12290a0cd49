// The machine's own services, made by the back end of the platform the program is built
// for: posix on Linux, win32 on Windows. Tests and the two programs' mains use these to
// stand real files, crypto, processes and the like beside the headless GUI.
#pragma once

#include <memory>
#include <string>

#include "runtime/services.h"
#include "runtime/system_text.h"

namespace rt {

std::unique_ptr<FileSystem> make_native_file_system();
std::unique_ptr<Crypto> make_native_crypto();
std::unique_ptr<Processes> make_native_processes();
std::unique_ptr<Network> make_native_network();
std::unique_ptr<Shell> make_native_shell();
// The current user's registry. On Linux a file-backed store at store_path (code page 936
// path); on Windows HKEY_CURRENT_USER itself, and store_path is not used.
std::unique_ptr<Registry> make_native_registry(std::string_view store_path);
// COM objects by ProgID; on Linux a libcurl-backed "MSXML2.ServerXMLHTTP" and a
// table-driven system-information script object.
std::unique_ptr<ObjectFactory> make_native_objects();
// Libraries loaded by their full path: on Windows the system's loader; on Linux none, so
// that every call answers false and nothing runs.
std::unique_ptr<Libraries> make_native_libraries();
// Code-page and script conversions: on Windows the system's own functions, on Linux ICU
// with code page 936 standing for the ANSI code page.
std::unique_ptr<SystemText> make_native_system_text();

// Whether the program runs on Wine rather than on Windows itself: tests of what Wine
// leaves unimplemented (the Chinese script mapping) skip themselves there. Always false
// on Linux.
bool native_system_is_wine();

// Folder of the running executable, code page 936, without a trailing separator.
std::string executable_folder();
// A new empty folder under the machine's temporary folder (code page 936 path).
std::string make_temporary_folder();

}  // namespace rt
