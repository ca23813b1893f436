#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "velmo/tasks/models/task_recurrence_rule.h"

namespace velmo {

// The one-click repeat choices offered for a start day.
enum class TaskRecurrencePreset { daily, weekdays, weekly, monthly, lastWeekday, yearly };

// "TaskRecurrencePreset.daily".
std::string toString(TaskRecurrencePreset preset);

struct TaskRecurrencePresetOption {
  TaskRecurrencePreset preset = TaskRecurrencePreset::daily;
  std::string label;                  // "Every week on Friday"
  std::optional<std::string> detail;  // shown beside the label: "Mon to Fri"
  TaskRecurrenceRule rule;

  bool operator==(const TaskRecurrencePresetOption&) const = default;
};

std::string toString(const TaskRecurrencePresetOption& option);
std::ostream& operator<<(std::ostream& out, TaskRecurrencePreset preset);
std::ostream& operator<<(std::ostream& out, const TaskRecurrencePresetOption& option);

}  // namespace velmo
