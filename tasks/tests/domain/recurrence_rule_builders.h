/*
 * Test builders for recurrence rules. fixedRule sets the frequency, interval and start day;
 * weeklyOn, monthlyOn and yearlyOn add their patterns on top; afterCompletion switches any rule's
 * mode. The interval defaults to 1 in every builder that takes one.
 */
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "velmo/tasks/models/task_recurrence_rule.h"

namespace velmo::testing {

// Fixed-schedule rules as the repeat tests write them.
inline TaskRecurrenceRule fixedRule(TaskRecurrenceFrequency frequency, CalendarDay startOn,
                                    std::int64_t interval = 1) {
  // Every field not named here keeps its default from the rule model.
  return {.frequency = frequency, .interval = interval, .startOn = startOn};
}

inline TaskRecurrenceRule weeklyOn(std::vector<int> days, CalendarDay startOn, std::int64_t interval = 1) {
  auto rule = fixedRule(TaskRecurrenceFrequency::weekly, startOn, interval);
  rule.daysOfWeek = std::move(days);
  return rule;
}

inline TaskRecurrenceRule monthlyOn(std::vector<TaskRecurrenceMonthlyPattern> patterns, CalendarDay startOn,
                                    std::int64_t interval = 1) {
  auto rule = fixedRule(TaskRecurrenceFrequency::monthly, startOn, interval);
  rule.monthlyPatterns = std::move(patterns);
  return rule;
}

inline TaskRecurrenceRule yearlyOn(std::vector<TaskRecurrenceYearlyPattern> patterns, CalendarDay startOn,
                                   std::int64_t interval = 1) {
  auto rule = fixedRule(TaskRecurrenceFrequency::yearly, startOn, interval);
  rule.yearlyPatterns = std::move(patterns);
  return rule;
}

// Taking the rule by value lets the builders nest, as in afterCompletion(weeklyOn(days, start)).
inline TaskRecurrenceRule afterCompletion(TaskRecurrenceRule rule) {
  rule.mode = TaskRecurrenceMode::afterCompletion;
  return rule;
}

}  // namespace velmo::testing
