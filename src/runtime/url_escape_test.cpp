#include "runtime/url_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace rt {
namespace {

TEST(PercentEncode, KeepsOnlyTheUnreservedCharacters) {
  const struct {
    std::string_view value, encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      // The characters that would end the value, start a key or a fragment, or read as an
      // escape of their own.
      {"x&y=1#top%", "x%26y%3D1%23top%25"},
      {"+/?:@!*'()[]", "%2B%2F%3F%3A%40%21%2A%27%28%29%5B%5D"},
      {"\r\n\t\x7F", "%0D%0A%09%7F"},
      // Code page 936 bytes, upper-case digits: "中" is D6 D0 and "网" is CD F8.
      {"中网", "%D6%D0%CD%F8"},
      {"192.168.1.10", "192.168.1.10"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_encode(c.value), c.encoded) << c.value;
}

TEST(PercentEncode, EveryByteOutsideTheSetBecomesThreeCharacters) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string encoded = percent_encode(one);
    const bool kept = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                      b == '-' || b == '.' || b == '_' || b == '~';
    if (kept) {
      EXPECT_EQ(encoded, one) << b;
    } else {
      ASSERT_EQ(encoded.size(), 3u) << b;
      EXPECT_EQ(encoded[0], '%');
      EXPECT_EQ(std::stoi(encoded.substr(1), nullptr, 16), b);
      EXPECT_EQ(encoded.find_first_of("abcdef"), std::string::npos) << encoded;
    }
  }
}

}  // namespace
}  // namespace rt
