#pragma once

#include <cstdint>
#include <string>

#include "velmo/chrono/chrono_zone.h"

namespace velmo::chrono_detail {

// Calendar fields of a local date-time. Building a date-time from fields lets
// the calendar normalise overflow (month 13 is January of the next year, day 0
// the last day of the month before), as date arithmetic here relies on it.
struct DateTimeFields {
  std::int64_t year = 1970;
  std::int64_t month = 1;  // 1 to 12 when read from a date-time
  std::int64_t day = 1;
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
  std::int64_t millisecond = 0;
};

// The calendar's range: the years std::chrono::year can hold. Every date-time
// built here is clamped into it, so no user text can overflow a count.
inline constexpr std::int64_t kMinYear = -32767;
inline constexpr std::int64_t kMaxYear = 32767;

ChronoDateTime makeDateTime(const DateTimeFields& fields);
DateTimeFields fieldsOf(ChronoDateTime dateTime);
int weekdayOf(ChronoDateTime dateTime);  // 0 Sunday … 6 Saturday
ChronoDateTime clampDateTime(std::int64_t milliseconds);
std::int64_t millisecondsOf(ChronoDateTime dateTime);
// Adds milliseconds, staying inside the calendar's range.
ChronoDateTime plusMilliseconds(ChronoDateTime dateTime, std::int64_t milliseconds);

// A real number as a whole count, clamped far beyond any calendar use (NaN is 0).
std::int64_t clampToCount(double value);

// "2024-01-10T14:30:00.000", the year signed and padded when outside 0 to 9999.
std::string isoText(ChronoDateTime dateTime);

}  // namespace velmo::chrono_detail
