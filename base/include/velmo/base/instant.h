#pragma once

#include <chrono>

namespace velmo {

// A point in time, UTC, to the microsecond: the precision of stored timestamps.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

// A calendar day with no time and no zone. Day arithmetic works on these, so a
// clock change never moves a result to another day.
using CalendarDay = std::chrono::year_month_day;

// A wall-clock date and time with no zone, as shown to the user.
using LocalDateTime = std::chrono::local_time<std::chrono::seconds>;

}  // namespace velmo
