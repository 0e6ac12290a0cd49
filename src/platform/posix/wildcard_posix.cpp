#include "platform/posix/wildcard_posix.h"

#include <string>
#include <vector>

namespace px {
namespace {

bool is_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The characters of a code page 936 text: one byte, or a lead byte with its trail.
// ASCII letters are folded to lower case here, trail bytes never.
std::vector<std::string_view> characters(std::string_view text, std::string& folded) {
  folded.assign(text);
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < folded.size();) {
    const std::size_t width = (is_lead_byte(static_cast<unsigned char>(folded[i])) && i + 1 < folded.size()) ? 2 : 1;
    if (width == 1 && folded[i] >= 'A' && folded[i] <= 'Z') folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
    out.push_back(std::string_view(folded).substr(i, width));
    i += width;
  }
  return out;
}

// Glob matching with one back-track point: on a mismatch, the latest "*" takes one
// more character. Linear in practice and never recursive, whatever the pattern holds.
bool glob(const std::vector<std::string_view>& p, const std::vector<std::string_view>& n) {
  std::size_t pi = 0, ni = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == "*") {
      star = pi++;
      star_n = ni;
    } else if (pi < p.size() && (p[pi] == "?" || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++star_n;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == "*") ++pi;
  return pi == p.size();
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  std::string pattern_folded, name_folded;
  const auto p = characters(pattern, pattern_folded);
  const auto n = characters(name, name_folded);
  if (glob(p, n)) return true;
  if (p.size() >= 2 && p[p.size() - 2] == "." && p.back() == "*") {
    const std::vector<std::string_view> stem(p.begin(), p.end() - 2);
    return glob(stem, n);
  }
  return false;
}

}  // namespace px
