// The current user's registry values on Linux, kept in one store file so that real runs
// remember what Windows would keep under HKEY_CURRENT_USER.
//
// The store is read afresh for every question and rewritten whole, through a temporary
// file and a rename, for every change; so two processes sharing it see each other's
// writes, and a reader never meets a half-written store. Changes are made under an
// advisory lock on a file beside the store ("<store>.lock"), so that two writers at
// once cannot lose each other's change. The store holds the operation password's hash:
// a new store is readable by its owner only, and a rewrite keeps the store's mode.
//
// Store format, chosen so that any byte may appear in names and texts: the line
// "tavrin-registry 1", then one record per key and per value, in store order:
//   "k" <length> ":" <key path bytes> "\n"
//   "v" <length> ":" <value name bytes> <length> ":" <text bytes> "\n"
//   "d" <length> ":" <value name bytes> <length> ":" <decimal digits> "\n"
// where each length is the decimal byte count of the bytes that follow it. A value
// belongs to the key record before it; "v" is a text value (REG_SZ), "d" a REG_DWORD
// whose number is written in decimal without leading zeros. Stores written before DWORD
// values existed hold only "k" and "v" records and read as they always did.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/files_posix.h"
#include "runtime/services.h"

namespace px {

class RegistryPosix : public rt::Registry {
 public:
  // store_path: the store file, a code page 936 path; its folder must exist.
  explicit RegistryPosix(std::string store_path);

  std::string read(std::string_view key, std::string_view value) const override;
  // False when the store cannot be read (other than missing) or written, or is damaged:
  // a store that cannot be understood is left as it is rather than overwritten.
  bool write(std::string_view key, std::string_view value, std::string_view text) override;
  bool write_dword(std::string_view key, std::string_view value, std::uint32_t number) override;
  std::optional<std::uint32_t> read_dword(std::string_view key, std::string_view value) const override;
  bool remove(std::string_view key, std::string_view value) override;
  bool exists(std::string_view key, std::string_view value) const override;
  std::vector<std::string> value_names(std::string_view key) const override;
  // False when the store file exists but cannot be read or understood; a missing store is
  // an empty one.
  bool store_readable() const override;

  struct Value {
    std::string name;  // as created
    std::string text;  // "" for a DWORD value
    std::optional<std::uint32_t> number = std::nullopt;  // set for a REG_DWORD value
  };
  struct Key {
    std::string path;  // as created
    std::vector<Value> values;
  };
  using Store = std::vector<Key>;

  // The store file's text for the keys, and the keys of such a text (nothing when the
  // text is damaged).
  static std::string encode(const Store& store);
  static std::optional<Store> decode(std::string_view text);

 private:
  // The store as the file now holds it; an empty store when there is no file yet.
  std::optional<Store> load() const;
  template <typename Change>
  bool change(Change&& apply);
  const Value* find(std::string_view key, std::string_view value, const Store& store) const;
  bool put(std::string_view key, std::string_view value, std::string_view text,
           std::optional<std::uint32_t> number);

  std::string m_path;
  mutable FilesPosix m_files;
};

}  // namespace px
