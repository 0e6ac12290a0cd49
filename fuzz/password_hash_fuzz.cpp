// The stored operation password's recogniser. Invariant: a text is recognised only when it
// is exactly the one form the program writes for the fields recognised, so a planted or
// damaged value is never taken for a hash of another meaning.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/text.h"
#include "tools/operation_password.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string stored(reinterpret_cast<const char*>(data), size);
  const auto hash = tav::parse_password_hash(stored);
  if (!hash) return 0;
  fuzz::check(hash->iterations >= tav::kMinPasswordIterations &&
                  hash->iterations <= tav::kMaxPasswordIterations,
              "a count outside the range");
  fuzz::check(hash->salt.size() == tav::kPasswordSaltBytes && hash->key.size() == tav::kPasswordKeyBytes,
              "a salt or key of the wrong length");
  const std::string written = std::string(tav::kPasswordHashName) + "$" +
                              rt::int_text(hash->iterations) + "$" + tav::lower_hex(hash->salt) +
                              "$" + tav::lower_hex(hash->key);
  fuzz::check(written == stored, "a text recognised that is not the written form");
  return 0;
}
