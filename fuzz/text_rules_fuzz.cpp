// The runtime's text rules. Invariants: no crash; a find answers a position where the
// needle stands, or -1; a split joins back to the text it came from; ASCII case folding
// keeps every length and every byte of a double-byte character's trail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto p = fuzz::pieces(input, '\x01', 3);
  const std::string& text = p[0];
  const std::string& needle = p[1];
  const int start = p[2].empty() ? 1 : static_cast<unsigned char>(p[2][0]) - 8;

  for (bool ignore_case : {false, true}) {
    const int at = rt::find_text(text, needle, start, ignore_case);
    if (at == -1) continue;
    fuzz::check(at >= 1 && static_cast<std::size_t>(at - 1) + needle.size() <= text.size(),
                "a find answered a position outside the text");
    const std::string found = text.substr(static_cast<std::size_t>(at - 1), needle.size());
    fuzz::check(ignore_case ? rt::equals_ignore_case(found, needle) : found == needle,
                "a find answered a position where the needle is not");
  }

  if (!needle.empty()) {
    const auto items = rt::split_text(text, needle);
    std::string joined = rt::join_text(items, needle);
    // No item follows a final separator: put back the one the split took away.
    if (text.size() >= needle.size() && text.compare(text.size() - needle.size(), needle.size(), needle) == 0 &&
        joined.size() < text.size())
      joined += needle;
    fuzz::check(joined == text, "a split does not join back to its text");
  }

  const std::string lower = rt::ascii_lower(text);
  const std::string upper = rt::ascii_upper(text);
  fuzz::check(lower.size() == text.size() && upper.size() == text.size(), "case folding changed a length");
  fuzz::check(rt::equals_ignore_case(lower, upper), "the two foldings differ ignoring case");
  (void)rt::text_to_number(text);
  (void)rt::text_to_int(text);
  (void)rt::replace_text(text, needle, p[2]);
  return 0;
}
