#include "platform/headless/html/html_url.h"

#include <gtest/gtest.h>

namespace hl::html {
namespace {

TEST(HtmlUrlTest, ReferencesResolveAgainstThePageAsABrowserResolvesThem) {
  constexpr const char* kBase = "http://a.example/b/c/d;p?q";
  struct Case {
    const char* reference;
    const char* absolute;
  };
  // The examples of RFC 3986 section 5.4, then what browsers add.
  const Case cases[] = {
      {"g", "http://a.example/b/c/g"},
      {"./g", "http://a.example/b/c/g"},
      {"g/", "http://a.example/b/c/g/"},
      {"/g", "http://a.example/g"},
      {"//g", "http://g/"},
      {"?y", "http://a.example/b/c/d;p?y"},
      {"g?y", "http://a.example/b/c/g?y"},
      {"#s", "http://a.example/b/c/d;p?q#s"},
      {"g?y#s", "http://a.example/b/c/g?y#s"},
      {"", "http://a.example/b/c/d;p?q"},
      {".", "http://a.example/b/c/"},
      {"..", "http://a.example/b/"},
      {"../g", "http://a.example/b/g"},
      {"../../../g", "http://a.example/g"},
      {"/./g", "http://a.example/g"},
      {"g;x=1/../y", "http://a.example/b/c/y"},
      {"https://other.example", "https://other.example/"},
      {"mailto:who@example.com", "mailto:who@example.com"},
      {"javascript:void(0)", "javascript:void(0)"},
      {"  /spaced \n", "http://a.example/spaced"},
      {"\\\\host\\path", "http://host/path"},
      {"/新闻/今天.html", "http://a.example/新闻/今天.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_address(kBase, c.reference), c.absolute) << c.reference;

  EXPECT_EQ(resolve_address("http://a.example", "x"), "http://a.example/x");
  // A page without an address, or one without a folder, leaves a reference as written.
  EXPECT_EQ(resolve_address("", "/sport"), "/sport");
  EXPECT_EQ(resolve_address("about:blank", "x.html"), "x.html");
}

}  // namespace
}  // namespace hl::html
