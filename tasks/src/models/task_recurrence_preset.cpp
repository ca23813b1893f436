/*
 * Turns recurrence presets and preset options into text such as TaskRecurrencePreset.weekly, and
 * streams that text.
 */
#include "velmo/tasks/models/task_recurrence_preset.h"

#include <array>

namespace velmo {

std::string toString(TaskRecurrencePreset preset) {
  // The array is indexed by the enum's numeric value, so its order must follow the enum's
  // declaration order.
  static constexpr std::array<std::string_view, 6> names{"daily",   "weekdays",    "weekly",
                                                         "monthly", "lastWeekday", "yearly"};
  return "TaskRecurrencePreset." + std::string(names[static_cast<std::size_t>(preset)]);
}

std::string toString(const TaskRecurrencePresetOption& option) {
  // A missing detail prints null.
  return "TaskRecurrencePresetOption(preset: " + toString(option.preset) + ", label: " + option.label +
         ", detail: " + option.detail.value_or("null") + ", rule: " + toString(option.rule) + ")";
}

std::ostream& operator<<(std::ostream& out, TaskRecurrencePreset preset) { return out << toString(preset); }
std::ostream& operator<<(std::ostream& out, const TaskRecurrencePresetOption& option) {
  return out << toString(option);
}

}  // namespace velmo
