// The conversion class's decoders and the runtime's URL escapes. Invariants: no decoder
// crashes on any text; every encoding decodes back to the bytes it was made from; the
// query escape leaves only unreserved characters and "%XX".
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "convert/converter.h"
#include "convert/md5_digest.h"
#include "fuzz/fuzz_support.h"
#include "runtime/native.h"
#include "runtime/url_escape.h"

namespace {

struct Objects {
  std::unique_ptr<rt::SystemText> system_text = rt::make_native_system_text();
  tav::Md5Digest md5;
  tav::Converter converter{&md5, *system_text};
};

bool unreserved_or_escape(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) continue;
    if (c != '%' || i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
      return false;
    i += 2;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Objects objects;
  const tav::Converter& c = objects.converter;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto p = fuzz::pieces(input, '\x01', 2);
  const std::string& bytes = p[0];
  const std::string& key = p[1];

  // Decoders on any text.
  (void)c.base64_decode(bytes);
  (void)c.url_decode(bytes);
  (void)c.percent_hex_to_bytes(bytes);
  (void)c.list_or_hex_to_bytes(bytes, true);
  (void)c.list_or_hex_to_bytes(bytes, false);
  (void)c.rc4_decrypt_from_hex(bytes, key);
  (void)c.gbk_to_utf16(bytes);
  (void)c.utf16_to_gbk(bytes);

  // Round trips.
  fuzz::check(c.base64_decode(c.base64_encode(bytes)) == bytes, "base64 does not round-trip");
  // The decoder ends its bytes with a zero byte, as the runtime's byte set did.
  fuzz::check(c.percent_hex_to_bytes(c.bytes_to_percent_hex(bytes)) == bytes + '\0',
              "percent hex does not round-trip");
  fuzz::check(c.list_or_hex_to_bytes(c.bytes_to_list_or_hex(bytes, false), false) == bytes,
              "hex does not round-trip");
  // The decrypted text ends at its first zero byte.
  if (!key.empty())
    fuzz::check(c.rc4_decrypt_from_hex(c.rc4_encrypt_to_hex(bytes, key), key) ==
                    bytes.substr(0, bytes.find('\0')),
                "the stream cipher does not round-trip");
  fuzz::check(unreserved_or_escape(rt::percent_encode(bytes)), "the query escape left a reserved byte");
  return 0;
}
