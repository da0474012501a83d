#include "exchange/birthday_text.h"

#include <array>
#include <cstdio>
#include <vector>

namespace venra::exchange {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The runs of digits of text split at one separator; nothing when another character stands
// there or a run is empty or longer than 8 digits.
std::optional<std::vector<std::string_view>> numbers(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && isDigit(text[i])) continue;
    if (i < text.size() && text[i] != separator) return std::nullopt;
    const std::string_view part = text.substr(start, i - start);
    if (part.size() > 8) return std::nullopt;
    parts.push_back(part);
    start = i + 1;
  }
  return parts;
}

int valueOf(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

constexpr std::array<int, 12> kMonthDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The date text of day, month and year (0: none); nothing when it is no day of the calendar.
std::optional<std::string> dateText(int day, int month, int year) {
  if (month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1]) return std::nullopt;
  if (year != 0 && month == 2 && day == 29 && !leap(year)) return std::nullopt;
  char text[16];
  if (year == 0) {
    std::snprintf(text, sizeof text, "%02d.%02d.", day, month);
  } else {
    if (year < 1 || year > 9999) return std::nullopt;
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
  }
  return std::string(text);
}

std::optional<int> yearOf(std::string_view digits) {
  if (digits.size() == 4) return valueOf(digits);
  if (digits.size() == 2) {
    const int yy = valueOf(digits);
    return yy <= 29 ? 2000 + yy : 1900 + yy;
  }
  return std::nullopt;
}

bool allZero(const std::vector<std::string_view>& parts) {
  for (std::string_view part : parts)
    for (char c : part)
      if (c != '0') return false;
  return true;
}

bool shortNumber(std::string_view part) { return !part.empty() && part.size() <= 2; }

std::optional<std::string> isoDate(std::string_view text) {
  if (text.substr(0, 2) == "--") {
    text.remove_prefix(2);
    if (text.size() == 4 && numbers(text, '-'))
      return dateText(valueOf(text.substr(2, 2)), valueOf(text.substr(0, 2)), 0);
    const auto parts = numbers(text, '-');
    if (!parts || parts->size() != 2 || (*parts)[0].size() != 2 || (*parts)[1].size() != 2)
      return std::nullopt;
    return dateText(valueOf((*parts)[1]), valueOf((*parts)[0]), 0);
  }
  if (text.size() == 8 && numbers(text, '-') && numbers(text, '-')->size() == 1)
    return dateText(valueOf(text.substr(6, 2)), valueOf(text.substr(4, 2)),
                    valueOf(text.substr(0, 4)));
  const auto parts = numbers(text, '-');
  if (!parts || parts->size() != 3 || (*parts)[0].size() != 4 || !shortNumber((*parts)[1]) ||
      !shortNumber((*parts)[2]))
    return std::nullopt;
  return dateText(valueOf((*parts)[2]), valueOf((*parts)[1]), valueOf((*parts)[0]));
}

std::optional<std::string> germanDate(std::string_view text) {
  const auto parts = numbers(text, '.');
  if (!parts || parts->size() != 3 || !shortNumber((*parts)[0]) || !shortNumber((*parts)[1]))
    return std::nullopt;
  if ((*parts)[2].empty()) return dateText(valueOf((*parts)[0]), valueOf((*parts)[1]), 0);
  const std::optional<int> year = yearOf((*parts)[2]);
  if (!year) return std::nullopt;
  return dateText(valueOf((*parts)[0]), valueOf((*parts)[1]), *year);
}

std::optional<std::string> slashDate(std::string_view text) {
  const auto parts = numbers(text, '/');
  if (!parts || parts->size() != 3) return std::nullopt;
  const auto& p = *parts;
  if (p[0].size() == 4 && shortNumber(p[1]) && shortNumber(p[2]))
    return dateText(valueOf(p[2]), valueOf(p[1]), valueOf(p[0]));
  if (!shortNumber(p[0]) || !shortNumber(p[1])) return std::nullopt;
  const std::optional<int> year = yearOf(p[2]);
  if (!year) return std::nullopt;
  const int first = valueOf(p[0]), second = valueOf(p[1]);
  return first > 12 ? dateText(first, second, *year) : dateText(second, first, *year);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string> birthdayDateText(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::string();
  const std::size_t time = text.find('T');
  if (time != std::string_view::npos && time >= 4) text = text.substr(0, time);
  for (char separator : {'.', '-', '/'}) {
    const auto parts = numbers(text.substr(text.substr(0, 2) == "--" ? 2 : 0), separator);
    if (parts && parts->size() >= 2 && allZero(*parts)) return std::string();
  }
  if (text.find('.') != std::string_view::npos) return germanDate(text);
  if (text.find('/') != std::string_view::npos) return slashDate(text);
  return isoDate(text);
}

std::string withoutYear(std::string_view dateText) { return std::string(dateText.substr(0, 6)); }

}  // namespace venra::exchange
