#pragma once
// The birthdays as an iCalendar file (RFC 5545) that desktop calendars import: one yearly
// all-day event per address, its UID fixed by the record's number so that a second import
// replaces the first; the age only where the year of birth is known. No Qt here.

#include <string>
#include <string_view>
#include <vector>

#include "birthdays/birthday.h"

namespace venra::birthdays {

inline constexpr std::string_view kCalendarFileName = "geburtstage.ics";

// stampUtc: the file's creation time as "yyyymmddThhmmssZ".
std::string birthdayCalendar(const std::vector<BirthdayPerson>& people,
                             dates::CalendarDate today, std::string_view stampUtc);

// TEXT value escaping: backslash, semicolon, comma and line breaks.
std::string escapedText(std::string_view text);

}  // namespace venra::birthdays
