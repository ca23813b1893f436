/*
 * Renders recurrence rules and their monthly and yearly patterns as text, and defines std::hash
 * for these three types. Two template helpers print optionals and vectors. They choose
 * std::to_string or a toString overload at compile time. The hashes feed the fields to hashAll so
 * that these types can key unordered containers.
 */
#include "velmo/tasks/models/task_recurrence_rule.h"

#include "models/value_hash.h"

namespace velmo {
namespace {

// A string is returned as it is. Any other T must be accepted by std::to_string. An absent value
// prints null.
template <class T>
std::string optionalText(const std::optional<T>& value) {
  if (!value) return "null";
  if constexpr (std::is_same_v<T, std::string>) {
    return *value;
  } else {
    return std::to_string(*value);
  }
}

// Arithmetic elements go through std::to_string and all others through their toString overload.
// For example {1, 3} gives "[1, 3]", and an empty vector gives "[]".
template <class T>
std::string listText(const std::vector<T>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += ", ";
    if constexpr (std::is_arithmetic_v<T>) {
      text += std::to_string(items[i]);
    } else {
      text += toString(items[i]);
    }
  }
  return text + "]";
}

}  // namespace

// The ordinal is always printed. The weekday prints null when the pattern has none.
std::string toString(const TaskRecurrenceMonthlyPattern& pattern) {
  return "TaskRecurrenceMonthlyPattern(ordinal: " + std::to_string(pattern.ordinal) +
         ", weekday: " + optionalText(pattern.weekday) + ")";
}

std::string toString(const TaskRecurrenceYearlyPattern& pattern) {
  return "TaskRecurrenceYearlyPattern(ordinal: " + std::to_string(pattern.ordinal) +
         ", weekday: " + optionalText(pattern.weekday) + ", month: " + std::to_string(pattern.month) + ")";
}

std::string toString(const TaskRecurrenceRule& rule) {
  return "TaskRecurrenceRule(id: " + optionalText(rule.id) + ", mode: " + toString(rule.mode) +
         ", frequency: " + toString(rule.frequency) + ", interval: " + std::to_string(rule.interval) +
         ", daysOfWeek: " + listText(rule.daysOfWeek) + ", monthlyPatterns: " + listText(rule.monthlyPatterns) +
         ", yearlyPatterns: " + listText(rule.yearlyPatterns) + ", startOn: " + formatDateOnly(rule.startOn) +
         ", endOn: " + (rule.endOn ? formatDateOnly(*rule.endOn) : "null") +
         ", endAfterCount: " + optionalText(rule.endAfterCount) +
         ", deadlineOffsetDays: " + optionalText(rule.deadlineOffsetDays) +
         ", reminderTime: " + (rule.reminderTime ? std::to_string(rule.reminderTime->count()) + "min" : "null") +
         ", isActive: " + (rule.isActive ? "true" : "false") + ")";
}

std::ostream& operator<<(std::ostream& out, const TaskRecurrenceMonthlyPattern& pattern) {
  return out << toString(pattern);
}
std::ostream& operator<<(std::ostream& out, const TaskRecurrenceYearlyPattern& pattern) {
  return out << toString(pattern);
}
std::ostream& operator<<(std::ostream& out, const TaskRecurrenceRule& rule) { return out << toString(rule); }

}  // namespace velmo

std::size_t std::hash<velmo::TaskRecurrenceMonthlyPattern>::operator()(
    const velmo::TaskRecurrenceMonthlyPattern& pattern) const noexcept {
  return velmo::hashAll(pattern.ordinal, pattern.weekday);
}

std::size_t std::hash<velmo::TaskRecurrenceYearlyPattern>::operator()(
    const velmo::TaskRecurrenceYearlyPattern& pattern) const noexcept {
  return velmo::hashAll(pattern.ordinal, pattern.weekday, pattern.month);
}

// Every field that toString prints feeds the hash, including id and isActive. Two rules that
// differ in any of these fields are therefore hashed from different inputs.
std::size_t std::hash<velmo::TaskRecurrenceRule>::operator()(const velmo::TaskRecurrenceRule& rule) const noexcept {
  return velmo::hashAll(rule.id, rule.mode, rule.frequency, rule.interval, rule.daysOfWeek, rule.monthlyPatterns,
                        rule.yearlyPatterns, rule.startOn, rule.endOn, rule.endAfterCount, rule.deadlineOffsetDays,
                        rule.reminderTime, rule.isActive);
}
