#include "birthdays/birthday.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "app/record_walk.h"
#include "dates/date_text.h"
#include "printing/address_block.h"
#include "printing/record_text.h"
#include "unitext/text_store.h"

namespace venra::birthdays {

namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 7> kWeekdays = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

// Two digits at text[at], or -1.
int twoDigits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size()) return -1;
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

std::optional<Birthday> parseBirthday(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const int day = twoDigits(text, 0);
  const int month = twoDigits(text, 3);
  if (day < 1 || month < 1 || month > 12) return std::nullopt;
  // Any leap year holds every day a birthday can have.
  if (!year_month_day(year(2000), std::chrono::month(month), std::chrono::day(day)).ok())
    return std::nullopt;
  Birthday birthday{month, day, std::nullopt};
  if (dates::dateCheck(text) >= 0) {
    const int born = std::atoi(std::string(text.substr(6, 4)).c_str());
    if (year_month_day(year(born), std::chrono::month(month), std::chrono::day(day)).ok())
      birthday.year = born;
  }
  return birthday;
}

year_month_day birthdayIn(const Birthday& birthday, int inYear) {
  year_month_day date{year(inYear), month(birthday.month), day(birthday.day)};
  if (!date.ok()) date = year_month_day{year(inYear), February, day(28)};
  return date;
}

bool readBirthdays(int16_t handle, std::vector<BirthdayPerson>& out) {
  out.clear();
  btSelect(handle, app::kNameKeyIndex);
  return app::walkAddressRecords(handle, [&](const app::AddressRecord& record, int32_t number) {
    if (auto birthday = parseBirthday(app::fieldText(record, app::kBirthdayField))) {
      const printing::PrintedAddress text = unitext::currentRecordText(handle, record);
      std::string name = printing::fullName(text);
      if (name.empty()) name = printing::trimmed(printing::recordField(text, 0));
      out.push_back({number, std::move(name), *birthday, record});
    }
  });
}

std::vector<UpcomingBirthday> upcomingBirthdays(const std::vector<BirthdayPerson>& people,
                                                dates::CalendarDate today, int days) {
  const sys_days start{year_month_day{year(today.year), month(today.month), day(today.day)}};
  std::vector<UpcomingBirthday> upcoming;
  for (const BirthdayPerson& person : people) {
    for (int y = today.year; y <= today.year + 1 + days / 365; ++y) {
      const year_month_day date = birthdayIn(person.birthday, y);
      const int away = static_cast<int>((sys_days{date} - start).count());
      if (away < 0 || away > days) continue;
      std::optional<int> age;
      if (person.birthday.year && *person.birthday.year <= y) age = y - *person.birthday.year;
      upcoming.push_back({date, away, age, &person});
    }
  }
  std::stable_sort(upcoming.begin(), upcoming.end(), [](const auto& a, const auto& b) {
    return a.daysAway != b.daysAway ? a.daysAway < b.daysAway
                                    : a.person->name < b.person->name;
  });
  return upcoming;
}

std::string upcomingLine(const UpcomingBirthday& upcoming) {
  const weekday wd{sys_days{upcoming.date}};
  char date[32];
  std::snprintf(date, sizeof date, "%s %02u.%02u.%d", kWeekdays[wd.c_encoding()].data(),
                static_cast<unsigned>(upcoming.date.day()),
                static_cast<unsigned>(upcoming.date.month()),
                static_cast<int>(upcoming.date.year()));
  std::string line = std::string(date) + "  " + upcoming.person->name;
  if (upcoming.age) line += "  wird " + std::to_string(*upcoming.age);
  if (upcoming.daysAway == 0) line += "  (heute)";
  if (upcoming.daysAway == 1) line += "  (morgen)";
  return line;
}

}  // namespace venra::birthdays
