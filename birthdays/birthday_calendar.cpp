#include "birthdays/birthday_calendar.h"

#include <cstdio>

#include "exchange/vcard_syntax.h"

namespace venra::birthdays {

namespace {

using namespace std::chrono;

// A year without a known year of birth starts its series in: a leap year, so that a
// 29 February keeps its day.
constexpr int kYearUnknown = 2000;

std::string dateValue(const year_month_day& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::string dottedDate(const Birthday& birthday) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%d", birthday.day, birthday.month,
                birthday.year.value_or(0));
  return text;
}

}  // namespace

std::string escapedText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ',') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c != '\r') {
      escaped += c;
    }
  }
  return escaped;
}

std::string birthdayCalendar(const std::vector<BirthdayPerson>& people,
                             dates::CalendarDate today, std::string_view stampUtc) {
  std::string text;
  // iCalendar folds its content lines by the same rule as vCard.
  auto add = [&text](std::string_view line) { text += exchange::foldLine(line); };
  add("BEGIN:VCALENDAR");
  add("VERSION:2.0");
  add("PRODID:-//Venra//Venra 3.0 Geburtstage//DE");
  add("CALSCALE:GREGORIAN");
  add("X-WR-CALNAME:Geburtstage");
  for (const BirthdayPerson& person : people) {
    const Birthday& birthday = person.birthday;
    const year_month_day first = birthdayIn(birthday, birthday.year.value_or(kYearUnknown));
    const year_month_day next{sys_days{first} + days{1}};
    add("BEGIN:VEVENT");
    add("UID:venra-geburtstag-" + std::to_string(person.recordNumber));
    add("DTSTAMP:" + std::string(stampUtc));
    add("DTSTART;VALUE=DATE:" + dateValue(first));
    add("DTEND;VALUE=DATE:" + dateValue(next));
    // 29 February: the last day of February, so that common years keep the birthday too.
    add(birthday.month == 2 && birthday.day == 29 ? "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1"
                                                   : "RRULE:FREQ=YEARLY");
    add("SUMMARY:" + escapedText("Geburtstag " + person.name));
    const int ageThisYear = today.year - birthday.year.value_or(today.year);
    if (ageThisYear > 0) {
      add("DESCRIPTION:" + escapedText("Geboren am " + dottedDate(birthday) + "; " +
                                       std::to_string(today.year) + " wird " + person.name +
                                       " " + std::to_string(ageThisYear) + "."));
    }
    add("CATEGORIES:Geburtstag");
    add("TRANSP:TRANSPARENT");
    add("END:VEVENT");
  }
  add("END:VCALENDAR");
  return text;
}

}  // namespace venra::birthdays
