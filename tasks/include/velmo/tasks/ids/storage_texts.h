#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "velmo/base/instant.h"

namespace velmo {

// Instants are stored as ISO-8601 UTC text with milliseconds, and microseconds
// only when there are any: 2025-03-04T10:20:30.000Z, 2025-03-04T10:20:30.123456Z.
std::string formatStorageTimestamp(Instant instant);

// Reads an ISO-8601 date or date-time (a "T" or a blank between them, seconds
// and a fraction optional, "Z" or a numeric offset optional; no zone means
// local time). Absent, blank or unreadable text gives none.
std::optional<Instant> parseStorageTimestamp(std::optional<std::string_view> text);
// The same reading. An Instant carries no zone, so the two differ only in name.
std::optional<Instant> parseStorageTimestampUtc(std::optional<std::string_view> text);
// Throws FormatError "Expected an ISO-8601 timestamp but found "<text>"." when unreadable.
Instant parseStorageTimestampUtcRequired(std::string_view text);

// Calendar days: the year padded to four digits, two-digit month and day.
std::string formatDateOnly(CalendarDay day);
// Exactly YYYY-MM-DD, nothing around it, and a day that exists; else none.
std::optional<CalendarDay> parseDateOnly(std::optional<std::string_view> text);
// Whether the day exists and a date-only text can hold it (years 0000 to
// 9999), so it reads back as the same day.
bool isDateOnlyDay(CalendarDay day);

// A reminder's time of day: minutes since midnight, 0 to 23:59.
using TaskReminderTimeOfDay = std::chrono::minutes;

// From midnight up to, not including, the next midnight.
bool isTimeOfDay(std::chrono::microseconds sinceMidnight);

// "HH:MM:00". Seconds are dropped; outside a day it throws ArgumentError
// ("value": "must be a time of day").
std::optional<std::string> formatReminderTime(std::optional<std::chrono::seconds> value);
// "H:M" with any further parts ignored; hours 0-23 and minutes 0-59, else none.
std::optional<TaskReminderTimeOfDay> parseReminderTime(std::optional<std::string_view> text);
// The minutes past the hour, 0 to 59.
int minuteOfHour(TaskReminderTimeOfDay time);

}  // namespace velmo
