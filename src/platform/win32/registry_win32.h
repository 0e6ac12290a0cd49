// The current user's registry, HKEY_CURRENT_USER itself. Windows already compares key
// and value names ignoring case and keeps the case they were created with.
#pragma once

#include "runtime/services.h"

namespace w32 {

class RegistryWin32 : public rt::Registry {
 public:
  std::string read(std::string_view key, std::string_view value) const override;
  bool write(std::string_view key, std::string_view value, std::string_view text) override;
  bool remove(std::string_view key, std::string_view value) override;
  bool exists(std::string_view key, std::string_view value) const override;
  std::vector<std::string> value_names(std::string_view key) const override;
};

}  // namespace w32
