#pragma once

#include <string>
#include <vector>

#include "velmo/base/instant.h"

namespace velmo {

// The days a finish can move to: today, yesterday, ... six days back.
std::vector<CalendarDay> logbookRedateDays(CalendarDay today);

// The instant of a local date and time in the process's zone. A time the
// zone skips (the spring change) takes the offset in force before the
// change; a time it repeats (the autumn change) its first occurrence.
Instant localInstantOf(LocalDateTime local);

// The day at the old finish's local time of day, but never after now.
Instant logbookFinishTimeOnDay(CalendarDay day, Instant oldFinish, Instant now);

// "today", else the locale's "MMMd" of the date.
std::string logbookDayName(CalendarDay date, CalendarDay today, const std::string& localeName);
// "Move to Today", "Move to Mar 3".
std::string logbookRedateStepLabel(Instant newFinish, CalendarDay today, const std::string& localeName);

// "Pick a date…": from the earlier of the finish day and 1 January 2000 to
// today, opening on the finish day clamped into that range (another
// device's clock may have stamped a finish after today).
struct LogbookDatePickerBounds {
  CalendarDay first;
  CalendarDay initial;
  CalendarDay last;
  bool operator==(const LogbookDatePickerBounds&) const = default;
};
LogbookDatePickerBounds logbookDatePickerBounds(CalendarDay finishDay, CalendarDay today);

}  // namespace velmo
