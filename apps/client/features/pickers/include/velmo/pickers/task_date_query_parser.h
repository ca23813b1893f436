#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/local_db/enums/storage_enums.h"

namespace velmo {

// What a typed date query means: a day with an optional slot, someday, or no date.
struct ParsedDateQueryResult {
  std::optional<CalendarDay> date;
  std::optional<TaskWhenSlot> slot;
  bool isSomeday = false;
  bool isClear = false;
  std::string label;                         // "Monday, March 9, 2026"; empty for someday and clear
  std::optional<std::string> relativeLabel;  // "In 5 days"; none for someday and clear

  bool operator==(const ParsedDateQueryResult&) const = default;
};

// Reads English date queries typed into a picker's search field ("fri",
// "in 3 days", "march 15", "tomorrow evening", "someday") relative to a local
// calendar day. Stateless: one shared instance serves every picker. Numbers
// that do not fit, and dates outside the calendar's years, give no result.
class TaskDateQueryParser {
 public:
  constexpr TaskDateQueryParser() = default;

  std::optional<ParsedDateQueryResult> parse(std::u16string_view query, CalendarDay today) const;
  // The coming dates of a weekday typed as its name or first three letters
  // ("tue"): the rest of this month, or all of next month when none are left.
  std::optional<std::vector<ParsedDateQueryResult>> parseWeekdayOccurrences(std::u16string_view query,
                                                                           CalendarDay today) const;

  // "Mon, Mar 9", with ", 2027" when the year is not today's.
  static std::string formatCompactDate(CalendarDay date, CalendarDay today);
  // "9 March, 2026".
  static std::string formatDayMonthYear(CalendarDay date);
  // "Monday, March 9, 2026".
  static std::string formatDate(CalendarDay date);
  // "Today", "Tomorrow", "Yesterday", "In 5 days", "3 days ago".
  static std::string relativeLabel(CalendarDay date, CalendarDay today);
};

// The shared instance the pickers use.
inline constexpr TaskDateQueryParser kTaskDateQueryParser{};

// Calendar-day arithmetic that never leaves the years a CalendarDay holds:
// none instead of a day out of range.
std::optional<CalendarDay> addCalendarDays(CalendarDay day, long long count);
// Whole local calendar days from `from` to `to`, negative for the past.
long long calendarDaysBetween(CalendarDay from, CalendarDay to);

}  // namespace velmo
