// The Linux registry store file. Invariants: decoding any text does not crash; a store
// that decodes encodes to a text that decodes to the same store.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/posix/registry_posix.h"

namespace {

bool same(const px::RegistryPosix::Store& a, const px::RegistryPosix::Store& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].path != b[i].path || a[i].values.size() != b[i].values.size()) return false;
    for (std::size_t j = 0; j < a[i].values.size(); ++j)
      if (a[i].values[j].name != b[i].values[j].name || a[i].values[j].text != b[i].values[j].text ||
          a[i].values[j].number != b[i].values[j].number)
        return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto store = px::RegistryPosix::decode(text);
  if (!store) return 0;
  const auto again = px::RegistryPosix::decode(px::RegistryPosix::encode(*store));
  fuzz::check(again.has_value(), "an encoded store does not decode");
  fuzz::check(same(*store, *again), "an encoded store decodes to another store");
  return 0;
}
