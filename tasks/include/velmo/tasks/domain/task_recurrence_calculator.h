#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "velmo/base/instant.h"
#include "velmo/tasks/models/task_recurrence_rule.h"

namespace velmo {

// The day a repeating task comes back after its current occurrence, or none
// when the series has ended. Days are local calendar days (reduce an instant
// with LocalCalendarDay::dateOnly first), so a clock change never moves a result.
//
// precedingOccurrences counts the occurrences before the one asked for, the
// start day's included: 1 asks for the second occurrence. completedOn is used
// by after-completion rules only.
//
// Searches for the next matching day are bounded (3,700 days for weekdays,
// 12,000 months or years for patterns); a search that finds nothing ends the
// series rather than failing, so such a task can still be completed.
std::optional<CalendarDay> nextTaskRecurrenceDate(CalendarDay occurrenceOn, std::int64_t precedingOccurrences,
                                                  CalendarDay completedOn, const TaskRecurrenceRule& rule);

// Whether the rule's schedule ever gives a next date, ends and active flag
// aside. False for a weekly interval longer than the weekday search reaches, a
// pattern on a day that never comes (30 February), or a step past the year 9999.
// Request validation refuses such a rule with the message below.
bool recurrenceRuleCanAdvance(const TaskRecurrenceRule& rule);

inline constexpr std::string_view kRecurrenceRuleCannotAdvanceMessage = "Repeat rule never reaches a next date.";

}  // namespace velmo
