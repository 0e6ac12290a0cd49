// Text rules of the runtime. Every text is a std::string of code page 936 bytes; every
// position and length counts bytes, positions start at 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// A counted block of bytes (file contents, pictures). Kept as a std::string so that file
// contents taken as text need no copy; it may hold any byte, zero included.
using Bytes = std::string;

// 1-based position of needle in haystack at or after start (1-based), or -1. An empty
// needle is never found. With ignore_case, ASCII letters compare without case, and the
// trail byte of a double-byte character is compared as it is.
int find_text(std::string_view haystack, std::string_view needle, int start = 1,
              bool ignore_case = false);

// The pieces between the separators, in order. No item follows a final separator; two
// separators in a row give an empty item; an empty text gives no item.
std::vector<std::string> split_text(std::string_view text, std::string_view separator);

// Leading decimal number of the text, as the runtime reads it: optional blanks, an
// optional sign, digits, an optional fraction and exponent. "" and text that does not
// start with a number give 0.
double text_to_number(std::string_view text);

// text_to_number truncated toward zero into the runtime's 32-bit integer (clamped).
std::int32_t text_to_int(std::string_view text);

// ASCII case folding that leaves the trail byte of a double-byte character alone.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool equals_ignore_case(std::string_view a, std::string_view b);

// Replaces up to max_count occurrences of from (all when max_count < 0), left to right.
std::string replace_text(std::string_view text, std::string_view from, std::string_view to,
                         int max_count = -1);

// Joins the items with the separator between them.
std::string join_text(const std::vector<std::string>& items, std::string_view separator);

struct DateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The runtime's date-time text: year "年" month "月" day "日" hour "时" minute "分"
// second "秒", each number in decimal without leading zeros.
std::string date_time_text(const DateTime& t);

// Decimal text of an integer.
std::string int_text(std::int64_t value);

}  // namespace rt
