#include "runtime/text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rt {
namespace {

bool is_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

char lower_byte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds the case of every ASCII letter that is not the trail byte of a double-byte
// character, so that comparing the folded texts is a case-blind comparison.
template <typename Fold>
std::string fold(std::string_view text, Fold f) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (is_lead_byte(static_cast<unsigned char>(out[i]))) {
      ++i;  // the trail byte keeps its value
      continue;
    }
    out[i] = f(out[i]);
  }
  return out;
}

// Which bytes of the text are the trail byte of a double-byte character. The state runs
// from the start of the text, since a byte alone cannot tell whether it is a lead byte.
std::vector<bool> trail_bytes(std::string_view text) {
  std::vector<bool> trail(text.size(), false);
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (is_lead_byte(static_cast<unsigned char>(text[i]))) trail[++i] = true;
  }
  return trail;
}

// A case-blind search in which a trail byte, of the haystack or of the needle, must match
// exactly: folding each text on its own would let an upper-case trail byte of the
// haystack stop matching the same byte of the needle, and the other way round.
std::size_t find_ignore_case(std::string_view haystack, std::string_view needle, std::size_t from) {
  const std::vector<bool> hay_trail = trail_bytes(haystack);
  const std::vector<bool> needle_trail = trail_bytes(needle);
  for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
    std::size_t j = 0;
    for (; j < needle.size(); ++j) {
      const char h = haystack[i + j];
      const char n = needle[j];
      const bool exact = hay_trail[i + j] || needle_trail[j];
      if (exact ? h != n : lower_byte(h) != lower_byte(n)) break;
    }
    if (j == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string ascii_lower(std::string_view text) { return fold(text, lower_byte); }

std::string ascii_upper(std::string_view text) {
  return fold(text, [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
}

int find_text(std::string_view haystack, std::string_view needle, int start, bool ignore_case) {
  if (needle.empty() || start < 1) return -1;
  const std::size_t from = static_cast<std::size_t>(start - 1);
  if (from >= haystack.size()) return -1;
  const std::size_t at = ignore_case ? find_ignore_case(haystack, needle, from)
                                     : haystack.find(needle, from);
  if (at == std::string_view::npos || at >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return -1;
  return static_cast<int>(at) + 1;
}

std::vector<std::string> split_text(std::string_view text, std::string_view separator) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  if (separator.empty()) {
    items.emplace_back(text);
    return items;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = text.find(separator, pos);
    if (at == std::string_view::npos) {
      items.emplace_back(text.substr(pos));
      break;
    }
    items.emplace_back(text.substr(pos, at - pos));
    pos = at + separator.size();
  }
  return items;
}

double text_to_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string digits;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
  const std::size_t int_start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++];
  bool any = i > int_start;
  if (i < text.size() && text[i] == '.') {
    digits += text[i++];
    const std::size_t frac_start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++];
    any = any || i > frac_start;
  }
  if (!any) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    const std::size_t exp_start = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') exp += text[j++];
    if (j > exp_start) digits += exp;
  }
  // from_chars reads the decimal point whatever the process locale says (strtod would
  // read "2500.9" as 2500 under a locale with a decimal comma); it takes no "+" sign.
  const char* first = digits.data();
  if (*first == '+') ++first;
  double v = 0.0;
  const auto result = std::from_chars(first, digits.data() + digits.size(), v);
  return (result.ec == std::errc() && std::isfinite(v)) ? v : 0.0;
}

std::int32_t text_to_int(std::string_view text) {
  const double v = std::trunc(text_to_number(text));
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::string replace_text(std::string_view text, std::string_view from, std::string_view to,
                         int max_count) {
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  int done = 0;
  while (max_count < 0 || done < max_count) {
    const std::size_t at = text.find(from, pos);
    if (at == std::string_view::npos) break;
    out.append(text.substr(pos, at - pos));
    out.append(to);
    pos = at + from.size();
    ++done;
  }
  out.append(text.substr(pos));
  return out;
}

std::string join_text(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out.append(separator);
    out.append(items[i]);
  }
  return out;
}

std::string int_text(std::int64_t value) { return std::to_string(value); }

std::string date_time_text(const DateTime& t) {
  return int_text(t.year) + "年" + int_text(t.month) + "月" + int_text(t.day) + "日" +
         int_text(t.hour) + "时" + int_text(t.minute) + "分" + int_text(t.second) + "秒";
}

}  // namespace rt
