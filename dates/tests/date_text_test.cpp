/*
 * Checks that date texts are read by fixed position, accepted by range and turned into an age
 * text. Tables of cases drive the range and age tests, and each failure message names the input.
 * Results that depend on the current day are made repeatable with a ScopedToday, which must stay
 * alive while the function under test runs. One test reads the real local date and therefore
 * checks only its form.
 */
#include "dates/date_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dates/today.h"

namespace venra::dates::test {

namespace {

struct CheckCase {
  std::string text;
  int16_t expected;  // 0 for accepted
};

TEST(DateCheck, AcceptsAndRejectsByRangeOnly) {
  const CheckCase cases[] = {
      {"15.06.1960", 0},
      {"29.02.1999", 0},  // no leap-year test
      {"31.04.1970", 0},  // no days-per-month test
      {"01/02/1960", 0},  // separators are not examined
      {" 5.06.1960", 0},  // leading blank skipped within the day part
      {"+1.06.1960", 0},
      {"01.01.1900", 0},
      {"31.12.2100", 0},
      {"30.02.2000", kDateBadDayOrMonth},
      {"31.02.1999", kDateBadDayOrMonth},
      {"00.05.1960", kDateBadDayOrMonth},
      {"32.05.1960", kDateBadDayOrMonth},
      {"-1.05.1960", kDateBadDayOrMonth},
      {"10.13.1960", kDateBadDayOrMonth},
      {"10.00.1960", kDateBadDayOrMonth},
      {"1.2.1960", kDateBadDayOrMonth},  // month part is ".1"
      {"", kDateBadDayOrMonth},
      {"10.05.1899", kDateBadYear},
      {"10.05.2101", kDateBadYear},
      {"12.05.60", kDateBadYear},  // two-digit year
      {"10.05.", kDateBadYear},    // year wholly beyond the end
      {"10.05.19", kDateBadYear},
      {std::string("15.0\0.1960", 10), kDateBadDayOrMonth},  // the text ends at its zero byte
      {"15.06.1960 and more", 0},                            // only the fixed positions count
  };
  for (const CheckCase& c : cases) {
    int16_t result = dateCheck(c.text);
    // An accepted date promises only a result of 0 or more, so the exact value is compared just
    // for rejections.
    if (c.expected == 0) {
      EXPECT_GE(result, 0) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(result, c.expected) << '"' << c.text << '"';
    }
  }
}

TEST(DateToday, WritesTheInjectedDateAsDateText) {
  char out[kDateTextSize];
  // Filled with a non-zero byte so that the comparison of all 11 bytes below proves the
  // terminating zero was written.
  std::memset(out, 'x', sizeof out);
  {
    ScopedToday today({2000, 3, 5});
    dateToday(out);
  }
  EXPECT_EQ(std::string(out, sizeof out), std::string("05.03.2000\0", 11));
}

TEST(DateToday, NestedInjectionsRestoreTheOuterDate) {
  char out[kDateTextSize];
  ScopedToday outer({1999, 12, 31});
  {
    ScopedToday inner({2001, 1, 2});
    dateToday(out);
    EXPECT_STREQ(out, "02.01.2001");
  }
  // The inner injection has ended here, so the outer date must be back, not the real one.
  dateToday(out);
  EXPECT_STREQ(out, "31.12.1999");
}

TEST(DateToday, LocalDateHasTheDateTextForm) {
  char out[kDateTextSize];
  dateToday(out);
  // Ten characters hold for any four-digit year; the range check after it accepts years up to
  // 2100.
  EXPECT_EQ(std::strlen(out), 10u);
  EXPECT_GE(dateCheck(out), 0);
}

struct AgeCase {
  CalendarDate today;
  const char* birthday;
  const char* shown;  // text for the age control
};

// On 14.06.2000 a birthday of 15.06.1960 gives 2000 - 1960 = 40, less one because day 14 is before
// 15: 39. For 20.08.2001 the year difference is already -1 and the earlier month makes it -2.
// Rejected birthdays must give the empty text.
TEST(ShowAge, AgeTextOnInjectedToday) {
  const AgeCase cases[] = {
      {{2000, 6, 14}, "15.06.1960", "Alter 39 Jahre"},
      {{2000, 6, 15}, "15.06.1960", "Alter 40 Jahre"},
      {{2000, 6, 15}, "15.06.2000", "Alter 0 Jahre"},
      {{2001, 6, 15}, "15.06.2000", "Alter 1 Jahre"},  // the format has no singular
      {{2000, 6, 14}, "10.03.2001", "Alter -1 Jahre"},
      {{2000, 6, 14}, "20.08.2001", "Alter -2 Jahre"},
      {{2001, 2, 28}, "29.02.1960", "Alter 40 Jahre"},  // common year: from 1 March
      {{2001, 3, 1}, "29.02.1960", "Alter 41 Jahre"},
      {{2004, 2, 29}, "29.02.1960", "Alter 44 Jahre"},
      {{2000, 1, 1}, "31.12.1999", "Alter 0 Jahre"},
      {{2000, 6, 14}, "01/02/1960", "Alter 40 Jahre"},
      {{2000, 6, 14}, "00.05.1960", ""},
      {{2000, 6, 14}, "10.13.1960", ""},
      {{2000, 6, 14}, "10.05.1899", ""},
      {{2000, 6, 14}, "10.05.2101", ""},
      {{2000, 6, 14}, "12.05.60", ""},
      {{2000, 6, 14}, "30.02.2000", ""},
      {{2000, 6, 14}, "", ""},
  };
  for (const AgeCase& c : cases) {
    ScopedToday today(c.today);
    EXPECT_EQ(showAge(c.birthday), c.shown)
        << c.birthday << " on " << c.today.day << '.' << c.today.month << '.' << c.today.year;
  }
}

TEST(DateAge, LeavesTheBirthdayUnchanged) {
  ScopedToday today({2000, 6, 14});
  // A writable array rather than a literal, so that a change made through the view would show in
  // the last check.
  char birthday[kDateTextSize] = "15.06.1960";
  EXPECT_EQ(dateAge(birthday), 39);
  EXPECT_EQ(showAge(birthday), "Alter 39 Jahre");
  EXPECT_STREQ(birthday, "15.06.1960");
}

}  // namespace

}  // namespace venra::dates::test
