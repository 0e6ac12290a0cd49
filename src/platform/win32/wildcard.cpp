#include "platform/win32/wildcard.h"

#include <vector>

#include "runtime/text.h"

namespace w32 {
namespace {

// The text cut into characters: one byte, or a lead byte with its trail byte.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t width = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    out.push_back(text.substr(i, width));
    i += width;
  }
  return out;
}

bool glob(const std::vector<std::string_view>& n, const std::vector<std::string_view>& p) {
  // The classic greedy match with one back-tracking point: the last "*" seen.
  std::size_t ni = 0, pi = 0, star = std::string_view::npos, resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == "*") {
      star = pi++;
      resume = ni;
    } else if (pi < p.size() && (p[pi] == "?" || rt::equals_ignore_case(p[pi], n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == "*") ++pi;
  return pi == p.size();
}

}  // namespace

bool matches_wildcard(std::string_view name, std::string_view pattern) {
  const auto n = characters(name);
  const auto p = characters(pattern);
  if (glob(n, p)) return true;
  // As the system's own search does, a pattern ending in ".*" also fits a name without
  // an extension: "*.*" lists every entry.
  if (p.size() >= 2 && p[p.size() - 2] == "." && p.back() == "*") {
    return glob(n, std::vector<std::string_view>(p.begin(), p.end() - 2));
  }
  return false;
}

}  // namespace w32
