#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmo/tasks/models/task_recurrence_rule.h"

namespace velmo {

// The JSON texts of the recurrence_rules columns days_of_week,
// monthly_patterns and yearly_patterns. Compact, keys in a fixed order: other
// devices compare and store these texts as they are.
struct TaskRecurrenceRuleColumns {
  std::string daysOfWeek;
  std::string monthlyPatterns;
  std::string yearlyPatterns;

  bool operator==(const TaskRecurrenceRuleColumns&) const = default;
};

// Only the list of the rule's own frequency is written; the other two are "[]".
TaskRecurrenceRuleColumns encodeTaskRecurrenceRuleColumns(const TaskRecurrenceRule& rule);

// The readers throw FormatError at the first fault and never return part of a
// list. Days are read leniently: elements that are not integers are skipped.
std::vector<int> decodeTaskRecurrenceDaysOfWeek(std::string_view json);
std::vector<TaskRecurrenceMonthlyPattern> decodeTaskRecurrenceMonthlyPatterns(std::string_view json);
std::vector<TaskRecurrenceYearlyPattern> decodeTaskRecurrenceYearlyPatterns(std::string_view json);

}  // namespace velmo
