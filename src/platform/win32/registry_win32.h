// The current user's registry, HKEY_CURRENT_USER itself. Windows already compares key
// and value names ignoring case and keeps the case they were created with.
#pragma once

#include "runtime/services.h"

namespace w32 {

class RegistryWin32 : public rt::Registry {
 public:
  std::string read(std::string_view key, std::string_view value) const override;
  bool write(std::string_view key, std::string_view value, std::string_view text) override;
  bool write_dword(std::string_view key, std::string_view value, std::uint32_t number) override;
  std::optional<std::uint32_t> read_dword(std::string_view key, std::string_view value) const override;
  bool remove(std::string_view key, std::string_view value) override;
  bool exists(std::string_view key, std::string_view value) const override;
  std::vector<std::string> value_names(std::string_view key) const override;
  // The registry itself has no store file that could be damaged.
  bool store_readable() const override { return true; }
};

}  // namespace w32
