#pragma once

#include <string>

#include "velmo/tasks/models/task_recurrence_rule.h"

namespace velmo {

// "Every 2 weeks on Monday and Thursday", "3 days after completion",
// "Every month on the last Friday". Weekly rules name their weekdays only when
// asked to, or when there is one weekday every week ("Every Tuesday").
std::string formatTaskRecurrenceLabel(const TaskRecurrenceRule& rule, bool includeWeekdays = false);

// For narrow places such as task rows: "Daily", "Weekdays", "Every 3 months".
std::string formatTaskRecurrenceShortLabel(const TaskRecurrenceRule& rule);

}  // namespace velmo
