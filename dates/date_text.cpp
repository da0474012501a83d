#include "dates/date_text.h"

#include <cstdio>

#include "dates/today.h"

namespace venra::dates {

namespace {

// Fixed positions of the parts in a date text: first character (0-based) and length.
struct PartPlace {
  std::size_t first;
  std::size_t length;
};
constexpr PartPlace kDayPlace{0, 2};
constexpr PartPlace kMonthPlace{3, 2};
constexpr PartPlace kYearPlace{6, 4};

struct DateParts {
  int16_t day;
  int16_t month;
  int16_t year;
};

// The text up to its terminating zero, if it has one within the view.
std::string_view untilTerminator(std::string_view text) {
  std::size_t end = text.find('\0');
  return end == std::string_view::npos ? text : text.substr(0, end);
}

bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Converts one part like atol: blanks skipped, one optional sign, digits up to the first
// non-digit; no digits give 0. Parts are at most four characters, so the value fits 16 bits.
int16_t partValue(std::string_view text, PartPlace place) {
  std::string_view part =
      place.first < text.size() ? text.substr(place.first, place.length) : std::string_view{};
  std::size_t i = 0;
  while (i < part.size() && isCSpace(part[i])) ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
  int value = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
    value = value * 10 + (part[i] - '0');
  return static_cast<int16_t>(negative ? -value : value);
}

DateParts splitDate(std::string_view text) {
  text = untilTerminator(text);
  return DateParts{partValue(text, kDayPlace), partValue(text, kMonthPlace),
                   partValue(text, kYearPlace)};
}

constexpr int16_t kFirstYear = 1900;
constexpr int16_t kLastYear = 2100;

}  // namespace

int16_t dateCheck(std::string_view text) {
  DateParts date = splitDate(text);
  if (date.day < 1 || date.day > 31) return kDateBadDayOrMonth;
  if (date.month < 1 || date.month > 12) return kDateBadDayOrMonth;
  if (date.year < kFirstYear || date.year > kLastYear) return kDateBadYear;
  if (date.month == 2 && date.day > 29) return kDateBadDayOrMonth;
  return 0;
}

void dateToday(std::span<char, kDateTextSize> out) {
  CalendarDate today = currentDate();
  // snprintf keeps the text inside the buffer even for a year beyond four digits.
  std::snprintf(out.data(), out.size(), "%02d.%02d.%d", static_cast<int>(today.day),
                static_cast<int>(today.month), static_cast<int>(today.year));
}

int16_t dateAge(std::string_view birthday) {
  char todayText[kDateTextSize];
  dateToday(todayText);
  DateParts born = splitDate(birthday);
  DateParts today = splitDate(todayText);
  int age = today.year - born.year;
  if (today.month < born.month) --age;
  if (today.month == born.month && today.day < born.day) --age;
  return static_cast<int16_t>(age);
}

std::string showAge(std::string_view birthday) {
  if (dateCheck(birthday) < 0) return std::string();
  char text[32];
  std::snprintf(text, sizeof text, "Alter %d Jahre", static_cast<int>(dateAge(birthday)));
  return text;
}

}  // namespace venra::dates
