/*
 * Gives the current local date, or the injected one while injectedToday is set.
 */
#include "dates/today.h"

#include <ctime>

namespace venra::dates {

namespace {
const CalendarDate* injectedToday = nullptr;
}  // namespace

CalendarDate currentDate() {
  if (injectedToday != nullptr) return *injectedToday;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0: 124 and 0 become January 2024.
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

ScopedToday::ScopedToday(CalendarDate date) : previous_(injectedToday), date_(date) {
  injectedToday = &date_;
}

ScopedToday::~ScopedToday() { injectedToday = previous_; }

}  // namespace venra::dates
