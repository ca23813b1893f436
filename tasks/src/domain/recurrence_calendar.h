#pragma once

#include <cstdint>
#include <optional>

#include "velmo/base/instant.h"

namespace velmo {

// Calendar arithmetic of repeat dates: whole calendar days, never a time of day.
//
// Results are kept to the days a date-only text can hold (years 0000 to 9999):
// a later day would be written as a five-digit year that no reader accepts, so
// the repeating task would lose its date.
std::optional<CalendarDay> addDays(CalendarDay day, std::int64_t days);
// Month and year steps keep the day of the month where the new month has it,
// else take the month's last day: 31 January plus one month is 28 or 29 February.
std::optional<CalendarDay> addMonths(CalendarDay day, std::int64_t months);
std::optional<CalendarDay> addYears(CalendarDay day, std::int64_t years);

// 1 = Monday ... 7 = Sunday.
int isoWeekday(CalendarDay day);
// The Monday on or before the day: weeks are counted from Monday.
CalendarDay mondayOf(CalendarDay day);

// The day a pattern names in a month: the k-th day (-1 the last), or with a
// weekday the k-th such weekday (-1 the last). None when the month has no
// such day or the pattern is outside those ranges.
std::optional<CalendarDay> dayNamedInMonth(std::chrono::year_month month, int ordinal, std::optional<int> weekday);

}  // namespace velmo
