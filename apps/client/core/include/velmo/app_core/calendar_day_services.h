#pragma once

#include <string>

#include "velmo/app_core/first_weekday.h"
#include "velmo/base/local_calendar_day.h"
#include "velmo/tasks/repositories/repository_clocks.h"

namespace velmo {

// The clocks every repository is built with: UTC from the given clock, and the
// local time of day placed on the application's current day (so between
// midnight and the day's timer, and after a sleep until the next resume, it
// still reads the previous date).
RepositoryClocks repositoryClocks(const LocalCalendarDay& day, UtcClock utc);

// The title of a range of days shown above a strip of days, in the locale's
// formats ("en_US" gives "March 2026", "Feb – Mar 2026", "Dec 2025 – Jan 2026").
// An empty locale means ICU's default.
std::string dayStripTitle(CalendarDay first, CalendarDay last, const std::string& locale = {});

// The first weekday to use: the preference's week start, or for "system" the
// host's last value, else the locale's region.
class FirstWeekdayService {
 public:
  FirstWeekdayService(OsFirstWeekday& os, std::string locale);
  int firstWeekday(WeekStart weekStart) const;
  int systemFirstWeekday() const { return firstWeekday(WeekStart::system); }

 private:
  OsFirstWeekday& os_;
  std::string locale_;
};

}  // namespace velmo
