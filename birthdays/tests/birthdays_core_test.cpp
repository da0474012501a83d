// Birthdays: reading them from the birthday text, the next days with the age reached (29
// February included), and the iCalendar file as Python's icalendar reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/form_text.h"
#include "birthdays/birthday.h"
#include "birthdays/birthday_calendar.h"
#include "exchange/vcard_syntax.h"
#include "testsupport/temp_dir.h"
#include "unitext/address_text.h"
#include "unitext/text_store.h"
#include "testsupport/command_output.h"

namespace venra::birthdays {
namespace {

using app::AddressRecord;

TEST(Birthday, ParsesDayMonthAndAKnownYear) {
  struct Case {
    std::string_view text;
    bool valid;
    int day, month, year;  // year 0: unknown
  };
  const Case cases[] = {
      {"12.05.1960", true, 12, 5, 1960}, {"24.12.", true, 24, 12, 0},
      {"29.02.1988", true, 29, 2, 1988}, {"29.02.1989", true, 29, 2, 0},
      {"31.04.1970", false, 0, 0, 0},    {"30.02.", false, 0, 0, 0},
      {"ca. 1970", false, 0, 0, 0},      {"", false, 0, 0, 0},
      {"01.13.1970", false, 0, 0, 0},    {"05.06.1850", true, 5, 6, 0},
  };
  for (const Case& c : cases) {
    const auto birthday = parseBirthday(c.text);
    ASSERT_EQ(birthday.has_value(), c.valid) << c.text;
    if (!birthday) continue;
    EXPECT_EQ(birthday->day, c.day) << c.text;
    EXPECT_EQ(birthday->month, c.month) << c.text;
    EXPECT_EQ(birthday->year.value_or(0), c.year) << c.text;
  }
}

std::vector<BirthdayPerson> people() {
  return {
      {1, "Max Mustermann", {5, 12, 1960}},
      {2, "Lea Schaltjahr", {2, 29, 1988}},
      {3, "Ohne Jahr", {1, 1, std::nullopt}},
      {4, "Silvester Neu", {12, 31, 2000}},
      {5, "Anna Heute", {2, 20, 1990}},
  };
}

TEST(Birthday, UpcomingDaysWithTheAgeReached) {
  const auto list = people();
  // 2027 has no 29 February: Lea's birthday is on the 28th.
  const auto upcoming = upcomingBirthdays(list, {2027, 2, 20}, 30);
  ASSERT_EQ(upcoming.size(), 2u);
  EXPECT_EQ(upcomingLine(upcoming[0]), "Sa 20.02.2027  Anna Heute  wird 37  (heute)");
  EXPECT_EQ(upcomingLine(upcoming[1]), "So 28.02.2027  Lea Schaltjahr  wird 39");
  EXPECT_EQ(upcoming[1].daysAway, 8);

  // In a leap year the 29th itself; over the turn of the year into the next.
  const auto leap = upcomingBirthdays(list, {2028, 2, 28}, 2);
  ASSERT_EQ(leap.size(), 1u);
  EXPECT_EQ(upcomingLine(leap[0]), "Di 29.02.2028  Lea Schaltjahr  wird 40  (morgen)");
  const auto turn = upcomingBirthdays(list, {2026, 12, 30}, 3);
  ASSERT_EQ(turn.size(), 2u);
  EXPECT_EQ(upcomingLine(turn[0]), "Do 31.12.2026  Silvester Neu  wird 26  (morgen)");
  EXPECT_EQ(upcomingLine(turn[1]), "Fr 01.01.2027  Ohne Jahr");
  // Days 0: today only.
  EXPECT_EQ(upcomingBirthdays(list, {2027, 2, 20}, 0).size(), 1u);
}

TEST(BirthdayCalendar, FoldsLongLinesWithoutSplittingCharacters) {
  const std::string line = "SUMMARY:" + std::string(70, 'x') + "\xc3\xa4\xc3\xa4" + "y";
  const std::string folded = exchange::foldLine(line);
  EXPECT_EQ(folded.substr(0, 75), line.substr(0, 75));  // 'SUMMARY:' + 67 x
  EXPECT_EQ(folded.find("\r\n "), 75u);
  EXPECT_EQ(escapedText("a,b;c\\d\ne"), "a\\,b\\;c\\\\d\\ne");
}

using venra::test::commandOutput;

TEST(BirthdayCalendar, PythonIcalendarReadsOneYearlyEventPerAddress) {
  test::TempDir dir;
  auto list = people();
  list[0].name = "Max, \"der Gro\xc3\x9f" "e\"; Mustermann mit einem sehr langen Namen";
  {
    std::ofstream out(std::string(kCalendarFileName), std::ios::binary);
    out << birthdayCalendar(list, {2027, 1, 1}, "20270101T030000Z");
  }
  const std::string read =
      commandOutput("/usr/bin/python3 " VENRA_BIRTHDAY_PEERS "/ics_read.py geburtstage.ics 2>&1");
  EXPECT_EQ(read,
            "venra-geburtstag-1|Geburtstag Max, \"der Gro\xc3\x9f" "e\"; Mustermann mit einem "
            "sehr langen Namen|1960-05-12|FREQ=YEARLY|Geboren am 12.05.1960; 2027 wird Max, "
            "\"der Gro\xc3\x9f" "e\"; Mustermann mit einem sehr langen Namen 67.\n"
            "venra-geburtstag-2|Geburtstag Lea Schaltjahr|1988-02-29|"
            "FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2|Geboren am 29.02.1988; 2027 wird Lea "
            "Schaltjahr 39.\n"
            "venra-geburtstag-3|Geburtstag Ohne Jahr|2000-01-01|FREQ=YEARLY|\n"
            "venra-geburtstag-4|Geburtstag Silvester Neu|2000-12-31|FREQ=YEARLY|Geboren am "
            "31.12.2000; 2027 wird Silvester Neu 27.\n"
            "venra-geburtstag-5|Geburtstag Anna Heute|1990-02-20|FREQ=YEARLY|Geboren am "
            "20.02.1990; 2027 wird Anna Heute 37.\n"
            "5\n");
}

void put(AddressRecord& record, int field, std::string_view text) {
  app::putFixedText(app::fieldBytes(record, field), app::kAddressFields[field].size, text);
}

TEST(Birthday, ReadsTheAddressesWithABirthdayFromTheDatabase) {
  test::TempDir dir;
  ASSERT_EQ(app::createAddressDatabase(), 1);
  const int16_t handle = btOpen(app::kDatabaseName);
  ASSERT_GT(handle, 0);
  struct Entry {
    std::string_view vorname, nachname, birthday, matchcode;
  };
  for (const Entry& e : {Entry{"Max", "M\xfcller", "12.05.1960", ""},
                         Entry{"", "Ohne", "unbekannt", ""},
                         Entry{"", "", "01.02.", "Nur Matchcode"},
                         Entry{"", "?Kunde", "01.01.2000", "Kunde"}}) {
    AddressRecord record{};
    put(record, 2, e.vorname);
    put(record, 1, e.nachname);
    put(record, app::kBirthdayField, e.birthday);
    put(record, 0, e.matchcode);
    app::buildNameKey(record);
    ASSERT_EQ(btAdd(handle, &record), 1);
  }
  // A name Windows-1252 cannot hold: the Unicode text beside the record names the person.
  unitext::TextStoreAttachment attached(handle, app::kDatabaseName);
  unitext::AddressText text;
  text.fields[1] = "Wa\xc5\x82\xc4\x99sa";  // Wałęsa
  text.fields[2] = "Lech";
  text.fields[app::kBirthdayField] = "29.09.1943";
  AddressRecord rendered{};
  unitext::renderText(text, rendered);
  ASSERT_EQ(unitext::addWithText(handle, rendered, text), 1);

  std::vector<BirthdayPerson> found;
  ASSERT_TRUE(readBirthdays(handle, found));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, "Nur Matchcode");
  EXPECT_EQ(found[1].name, "Max M\xc3\xbcller");
  EXPECT_EQ(found[2].name, "Lech Wa\xc5\x82\xc4\x99sa");
  EXPECT_EQ(found[2].birthday.year.value_or(0), 1943);
  EXPECT_GT(found[1].recordNumber, 0);
  btClose(handle);
}

}  // namespace
}  // namespace venra::birthdays
