#pragma once
// Birthdays of the address book: read from the record's birthday text, the next N days with
// the age reached, and the whole year as an iCalendar file. No Qt here.
//
// A birthday is a valid day and month at the text's fixed places (dd.mm.yyyy); the year counts
// as known when it is 1900 ... 2100, so "24.12." is a birthday without a year. Someone born on
// 29 February has the birthday on 28 February in years without that day.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/address_record.h"
#include "dates/today.h"

namespace venra::birthdays {

struct Birthday {
  int month = 0;  // 1 ... 12
  int day = 0;    // 1 ... 31
  std::optional<int> year;
};

// The birthday in a record's birthday text, if it holds one.
std::optional<Birthday> parseBirthday(std::string_view text);

// The day of the birthday in the given year (28 February for 29 February in a common year).
std::chrono::year_month_day birthdayIn(const Birthday& birthday, int year);

struct BirthdayPerson {
  int32_t recordNumber = 0;
  std::string name;  // "Vorname Nachname" (UTF-8)
  Birthday birthday;
  app::AddressRecord stored{};  // the record's bytes, by which it is found again
};

// The address records with a birthday, catalogue records left out, in index 0 order.
bool readBirthdays(int16_t handle, std::vector<BirthdayPerson>& out);

struct UpcomingBirthday {
  std::chrono::year_month_day date;
  int daysAway = 0;        // 0 today, 1 tomorrow ...
  std::optional<int> age;  // the age reached that day, when the year is known
  const BirthdayPerson* person = nullptr;
};

// The birthdays from today to `days` days ahead (both included), by date, then name.
std::vector<UpcomingBirthday> upcomingBirthdays(const std::vector<BirthdayPerson>& people,
                                                dates::CalendarDate today, int days);

// A line of the list: "Di 12.05.2026  Max Mustermann  wird 67" (UTF-8).
std::string upcomingLine(const UpcomingBirthday& upcoming);

}  // namespace venra::birthdays
