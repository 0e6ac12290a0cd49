// The services of the operating system that the core calls. Each back end implements
// them; the core receives them by reference in one Services bundle.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/text.h"
#include "runtime/variant.h"
#include "runtime/window.h"

namespace rt {

class Gui;
class SystemText;

// A file held open for appending, as a download holds its target from its first block to
// its last: while it is held no other opener may write, replace or delete the file, and
// reading it stays possible. Closing (or destroying) the object lets it go.
class AppendFile {
 public:
  virtual ~AppendFile() = default;
  // The bytes the file holds: its length when it was opened and all that was appended.
  virtual std::int64_t length() const = 0;
  // Appends every byte or none: a write that fails part-way (a full disk, a file-size
  // limit) is cut back, so that the file then ends where it ended before the call.
  virtual bool append(std::string_view bytes) = 0;
  // Lets the file go; false when the system reported that written bytes were lost.
  virtual bool close() = 0;
};

// Files and folders. Paths are code page 936 texts in which "\" and "/" both separate
// folders; a back end maps them to its own names.
class FileSystem {
 public:
  enum class ReadStatus { Ok, Missing, Error };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    Bytes bytes;
  };
  struct FindEntry {
    std::string name;  // bare name, no folder
    bool is_folder = false;
  };

  virtual ~FileSystem() = default;
  virtual ReadResult read_file(std::string_view path) const = 0;
  // The whole file's bytes, or none when it could not be read.
  Bytes read_all(std::string_view path) const { return read_file(path).bytes; }
  // Creates or replaces the file atomically (a temporary file, then a rename); the
  // folder must exist. False when nothing was written.
  virtual bool write_file(std::string_view path, std::string_view bytes) = 0;
  // Appends to the file, creating it.
  virtual bool append_file(std::string_view path, std::string_view bytes) = 0;
  // Holds the file open for appending, creating it when missing and keeping what it
  // holds; nothing when it cannot be opened or another opener holds it.
  virtual std::unique_ptr<AppendFile> open_for_append(std::string_view path) = 0;
  // Size in bytes, -1 when missing.
  virtual std::int64_t file_length(std::string_view path) const = 0;
  virtual bool exists(std::string_view path) const = 0;
  virtual bool is_folder(std::string_view path) const = 0;
  virtual bool delete_file(std::string_view path) = 0;
  // Deletes the folder and all it holds; links inside are removed, never followed.
  virtual bool delete_folder(std::string_view path) = 0;
  // Creates the folder (one level); true when it exists afterwards.
  virtual bool create_folder(std::string_view path) = 0;
  // The entries of a folder whose names match the pattern ("*" and "?" wildcards,
  // compared ignoring ASCII case), in the order the system lists them.
  virtual std::vector<FindEntry> find_files(std::string_view folder, std::string_view pattern) const = 0;
  virtual bool set_hidden(std::string_view path, bool hidden) = 0;
};

// Registry values under HKEY_CURRENT_USER. Key paths and value names compare ignoring
// ASCII case and keep the case they were created with.
class Registry {
 public:
  virtual ~Registry() = default;
  // The value's text; "" when missing.
  virtual std::string read(std::string_view key, std::string_view value) const = 0;
  // A REG_SZ value; the key is created when missing.
  virtual bool write(std::string_view key, std::string_view value, std::string_view text) = 0;
  // A REG_DWORD value, such as a policy switch; the key is created when missing. A value
  // of another type under that name is replaced. read answers "" for a DWORD value.
  virtual bool write_dword(std::string_view key, std::string_view value, std::uint32_t number) = 0;
  // The number of a REG_DWORD value; nothing when it is missing or of another type.
  virtual std::optional<std::uint32_t> read_dword(std::string_view key, std::string_view value) const = 0;
  virtual bool remove(std::string_view key, std::string_view value) = 0;
  virtual bool exists(std::string_view key, std::string_view value) const = 0;
  // The names of the key's values, in the order the store keeps them.
  virtual std::vector<std::string> value_names(std::string_view key) const = 0;
  // Whether the store could be read. Windows' own registry always can; a store file that
  // is damaged or unreadable cannot, and then every read answers as for a missing value
  // and every change is refused, so callers must not take its answers for an empty store.
  virtual bool store_readable() const = 0;
};

// Processes of the machine.
class Processes {
 public:
  virtual ~Processes() = default;
  // Executable file names of the running processes; nothing when the list could not be
  // taken (an empty list means no process).
  virtual std::optional<std::vector<std::string>> list() const = 0;
  // Starts the program by its full path, without waiting and without arguments.
  virtual bool start(std::string_view path) = 0;
  // Ends every process of the current user whose executable name equals name (ignoring
  // ASCII case); answers how many were ended.
  virtual int end_by_name(std::string_view name) = 0;
};

// The shell: addresses opened in the browser.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual bool open_address(std::string_view address) = 0;
};

class Network {
 public:
  virtual ~Network() = default;
  // Probes the host; answers the round trip in ms, or -1 when unreachable within wait_ms.
  virtual int probe(std::string_view host, int wait_ms) = 0;
  virtual std::vector<std::string> local_ipv4() const = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the system started.
  virtual std::uint64_t milliseconds() const = 0;
  virtual DateTime local_time() const = 0;
  // Waits, handling no events.
  virtual void sleep(int ms) = 0;
};

class Crypto {
 public:
  virtual ~Crypto() = default;
  // PBKDF2 with HMAC-SHA-256; nothing on failure.
  virtual std::optional<Bytes> pbkdf2_sha256(std::string_view password, std::string_view salt,
                                             std::uint32_t iterations, std::size_t length) = 0;
  // Bytes from the system's secure random source; nothing on failure.
  virtual std::optional<Bytes> random_bytes(std::size_t count) = 0;
  virtual Bytes sha256(std::string_view data) = 0;
  virtual Bytes hmac_sha256(std::string_view key, std::string_view data) = 0;
};

// The notification area.
class Tray {
 public:
  virtual ~Tray() = default;
  // Shell_NotifyIcon with the 488-byte notification-icon block (NIM_ADD 0, NIM_MODIFY 1,
  // NIM_DELETE 2).
  virtual bool notify(std::uint32_t message, const std::array<std::uint8_t, 488>& block) = 0;
  // An icon handle from one image of .ico data (CreateIconFromResource); 0 on failure.
  virtual std::uint32_t create_icon(std::string_view image_bytes, std::uint32_t version) = 0;
  virtual bool destroy_icon(std::uint32_t icon) = 0;
};

// COM objects by ProgID ("MSXML2.ServerXMLHTTP", "ScriptControl").
class ObjectFactory {
 public:
  virtual ~ObjectFactory() = default;
  virtual Object create(std::string_view prog_id) = 0;
};

// One 32-bit argument of a library's export: a number as it is, or the address of bytes
// that the back end holds for the length of the call. Empty bytes pass the address 0; a
// text passes the address of its bytes followed by a zero byte, so that an empty text is
// the address of a lone zero byte.
struct LibraryArgument {
  enum class Kind { Number, Bytes, Text };
  Kind kind = Kind::Number;
  std::uint32_t number = 0;
  Bytes bytes;

  static LibraryArgument of_number(std::int32_t n) { return {Kind::Number, static_cast<std::uint32_t>(n), {}}; }
  static LibraryArgument of_bytes(Bytes b) { return {Kind::Bytes, 0, std::move(b)}; }
  static LibraryArgument of_text(std::string t) { return {Kind::Text, 0, std::move(t)}; }
};

// Libraries of other makers that the program carries in its folder and calls.
class Libraries {
 public:
  virtual ~Libraries() = default;
  // Calls the library's export as a stdcall function of at most 8 32-bit arguments; its
  // answer is not kept. The library is loaded from its full path alone, never looked for
  // along the system's search order, and stays loaded for the rest of the run. False, and
  // nothing called, when the path is not a full path, the library cannot be loaded or it
  // has no such export.
  virtual bool call(std::string_view library_path, std::string_view export_name,
                    const std::vector<LibraryArgument>& arguments) = 0;
};

// The program's built-in settings: host names, the keyword database's password and the
// like. They are fixed when the program is built (nothing loads them at run time); only
// the program folder is found when the program starts. Tests give their own values.
struct Settings {
  std::string program_folder;  // without a trailing separator
  std::string keyword_database_password = "wqpv80247";
  std::string maker_web_host = "www.tavrin.example";
  // The host of the program's own pages, which some of the maker's news links point to.
  std::string program_page_host = "soft.tavrin.example";
  // The maker's support address, shown in the About window.
  std::string maker_support_mail = "service@tavrin.example";
  std::string download_host = "down.tavrin.example";
  std::string probe_host = "www.example.com";
  // The outside search portal whose toolbar page the desktop search widget shows.
  std::string search_portal_host = "search.portal.example";
  std::uint32_t password_iterations = 200000;
};

struct Services {
  Gui& gui;
  Desktop& desktop;
  FileSystem& files;
  Registry& registry;
  Processes& processes;
  Shell& shell;
  Network& network;
  Clock& clock;
  Crypto& crypto;
  Tray& tray;
  ObjectFactory& objects;
  SystemText& system_text;
  Libraries& libraries;
  Settings settings;
};

}  // namespace rt
