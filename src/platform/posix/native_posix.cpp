// The factories of the machine's own services on Linux, and the two folders that the
// programs and tests start from.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/posix/code_page_posix.h"
#include "platform/posix/crypto_posix.h"
#include "platform/posix/files_posix.h"
#include "platform/posix/network_posix.h"
#include "platform/posix/registry_posix.h"
#include "platform/posix/shell_posix.h"
#include "runtime/native.h"

namespace rt {

std::unique_ptr<FileSystem> make_native_file_system() { return std::make_unique<px::FilesPosix>(); }

std::unique_ptr<Crypto> make_native_crypto() { return std::make_unique<px::CryptoPosix>(); }

std::unique_ptr<Network> make_native_network() { return std::make_unique<px::NetworkPosix>(); }

std::unique_ptr<Shell> make_native_shell() { return std::make_unique<px::ShellPosix>(); }

std::unique_ptr<Registry> make_native_registry(std::string_view store_path) {
  return std::make_unique<px::RegistryPosix>(std::string(store_path));
}

bool native_system_is_wine() { return false; }

std::string executable_folder() {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      break;
    }
    target.resize(target.size() * 2);  // the name may have been cut off: try a larger buffer
  }
  const std::size_t slash = target.find_last_of('/');
  target.resize(slash == std::string::npos ? 0 : slash);
  return px::cp936_from_utf8_lenient(target);
}

std::string make_temporary_folder() {
  const char* env = ::getenv("TMPDIR");
  std::string base = (env != nullptr && *env != '\0') ? env : "/tmp";
  // The core must be able to name the folder, so a setting it cannot name is not used.
  if (!px::cp936_from_utf8(base)) base = "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string name = base + "/tavrin-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) return std::string();
  return px::cp936_from_utf8_lenient(name);
}

}  // namespace rt
