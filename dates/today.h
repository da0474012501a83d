#pragma once
// Where "today" comes from: the local calendar date, or a date that a test injects for as long
// as a ScopedToday lives. One program, one thread: the injected date is process-wide.

#include <cstdint>

namespace venra::dates {

struct CalendarDate {
  int32_t year;
  int32_t month;  // 1 ... 12
  int32_t day;    // 1 ... 31
};

// The injected date when a ScopedToday is alive, else the system's local calendar date.
CalendarDate currentDate();

// Makes currentDate() give `date` until destroyed; the previous source comes back afterwards,
// so scopes nest.
class ScopedToday {
 public:
  explicit ScopedToday(CalendarDate date);
  ~ScopedToday();
  ScopedToday(const ScopedToday&) = delete;
  ScopedToday& operator=(const ScopedToday&) = delete;

 private:
  const CalendarDate* previous_;
  CalendarDate date_;
};

}  // namespace venra::dates
