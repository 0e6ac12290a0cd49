// The cookie expiry date and single-character codes.
#include <array>
#include <cstdint>

#include "convert/converter.h"

namespace tav {
namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Sun, ", "Mon, ", "Tue, ", "Wed, ",
                                                       "Thu, ", "Fri, ", "Sat, "};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "Jan-", "Feb-", "Mar-", "Apr-", "May-", "Jun-", "Jul-", "Aug-", "Sep-", "Oct-", "Nov-", "Dec-"};

// Day of the week of a date of the proleptic Gregorian calendar, 0 for Sunday.
int weekday(int year, int month, int day) {
  // Days since 1970-01-01 (a Thursday), counted in years that start in March.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const std::int64_t days = era * 146097 + day_of_era - 719468;
  return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

}  // namespace

std::string Converter::format_cookie_expiry(const rt::DateTime& time) const {
  // The runtime's date-times always hold a month from 1 to 12; anything else has no name.
  if (time.month < 1 || time.month > 12) return {};
  std::string text(kDayNames[static_cast<std::size_t>(weekday(time.year, time.month, time.day))]);
  text += rt::int_text(time.day) + "-";
  text += kMonthNames[static_cast<std::size_t>(time.month - 1)];
  text += rt::int_text(time.year) + " ";
  text +=
      rt::int_text(time.hour) + ":" + rt::int_text(time.minute) + ":" + rt::int_text(time.second);
  text += " GMT";
  return text;
}

std::int32_t Converter::char_to_ascii_code(std::string_view text) const {
  if (text.size() != 1) return 0;
  const auto code = static_cast<std::uint8_t>(text[0]);
  return code >= 32 && code <= 126 ? code : 0;
}

std::string Converter::ascii_code_to_char(std::int32_t code) const {
  if (code < 32 || code > 126) return {};
  return std::string(1, static_cast<char>(code));
}

std::string Converter::char_to_zone_position_code(std::string_view text) const {
  if (text.size() != 2) return {};
  const int zone = static_cast<std::uint8_t>(text[0]) - 160;
  const int position = static_cast<std::uint8_t>(text[1]) - 160;
  if (zone < 1 || zone > 87 || position < 1 || position > 94) return {};
  auto two_digits = [](int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
  };
  return two_digits(zone) + two_digits(position);
}

std::string Converter::char_to_internal_code_hex(std::string_view text) const {
  // A byte below 0x80 is written for its value plus 256, so it gives three digits
  // beginning with "1"; an empty text counts as two zero bytes.
  auto code = [this](std::uint8_t b) { return int_to_hex_text(b < 0x80 ? b + 256 : b, false); };
  const std::uint8_t first = text.empty() ? 0 : static_cast<std::uint8_t>(text.front());
  const std::uint8_t last = text.empty() ? 0 : static_cast<std::uint8_t>(text.back());
  return code(first) + code(last);
}

}  // namespace tav
