#pragma once

#include <optional>
#include <vector>

#include "velmo/tasks/models/task_recurrence_preset.h"

namespace velmo {

// The quick choices for a start day, each a fixed schedule from that day:
// every day, every weekday, every week on its weekday, every month on its day,
// every month on its last weekday (only when the day is that), every year.
std::vector<TaskRecurrencePresetOption> taskRecurrencePresets(CalendarDay day);

// The preset for the day whose schedule the rule has, if any. A rule with an
// end, a count or a deadline offset is never a preset.
std::optional<TaskRecurrencePreset> matchingTaskRecurrencePreset(const TaskRecurrenceRule& rule, CalendarDay day);

}  // namespace velmo
