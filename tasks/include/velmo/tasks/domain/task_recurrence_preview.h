#pragma once

#include <optional>
#include <vector>

#include "velmo/tasks/models/task_recurrence_rule.h"

namespace velmo {

// Up to four coming occurrence days, the start day first; empty when the rule
// has ended before it starts. After-completion rules are shown as if each
// occurrence were finished on its own day.
std::vector<CalendarDay> nextTaskRecurrenceDates(const TaskRecurrenceRule& rule);

// The first day on or after `day` that the rule's weekdays or patterns name
// (the day itself for rules without them), or none when the rule has ended by
// then. Weeks of a multi-week rule are counted from the week of `day`.
std::optional<CalendarDay> firstTaskRecurrenceDateOnOrAfter(CalendarDay day, const TaskRecurrenceRule& rule);

}  // namespace velmo
