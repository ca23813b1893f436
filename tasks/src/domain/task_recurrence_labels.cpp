/*
 * Builds English labels for recurrence rules. formatTaskRecurrenceLabel gives the long form:
 * after-completion rules read "N units after completion", and fixed rules are worded by frequency,
 * spelling out patterns or the start day only when the interval is 1. Weekly rules are the
 * exception and may also list weekdays for any interval when asked. formatTaskRecurrenceShortLabel
 * gives one word for interval 1 and "Every N units" otherwise. Weekday, month and ordinal words
 * and list joining come from the task_recurrence_words helpers.
 */
#include "velmo/tasks/domain/task_recurrence_labels.h"

#include <algorithm>
#include <vector>

#include "velmo/tasks/domain/task_recurrence_words.h"

namespace velmo {
namespace {

using enum TaskRecurrenceFrequency;

std::string unitOf(TaskRecurrenceFrequency frequency) {
  switch (frequency) {
    case daily:
      return "day";
    case weekly:
      return "week";
    case monthly:
      return "month";
    case yearly:
      return "year";
  }
  // This is reached only by a frequency value outside the four enumerators.
  return "day";
}

// "Every 3 weeks".
std::string everyN(const TaskRecurrenceRule& rule) {
  return "Every " + std::to_string(rule.interval) + " " + unitOf(rule.frequency) + "s";
}

// "2nd Monday", "15th day".
std::string patternDay(int ordinal, const std::optional<int>& weekday) {
  // A missing weekday means a day of the month: (15, none) gives "15th day", and (-1, Monday)
  // gives "last Monday".
  return taskMonthlyOrdinalLabel(ordinal) + " " + (weekday ? taskWeekdayName(*weekday) : "day");
}

std::string patternWords(const TaskRecurrenceMonthlyPattern& pattern) {
  return "the " + patternDay(pattern.ordinal, pattern.weekday);
}

std::string patternWords(const TaskRecurrenceYearlyPattern& pattern) {
  // For example: "the last Friday in November".
  return "the " + patternDay(pattern.ordinal, pattern.weekday) + " in " + taskMonthName(pattern.month);
}

// "Every month on the 1st day and the 15th day"; with an interval, only the period.
template <class Pattern>
std::string patternsLabel(const TaskRecurrenceRule& rule, const std::vector<Pattern>& patterns) {
  // With any interval other than 1, the pattern days are left out entirely: "Every 2 months".
  if (rule.interval != 1) return everyN(rule);
  std::vector<std::string> days;
  for (const auto& pattern : patterns) days.push_back(patternWords(pattern));
  return "Every " + unitOf(rule.frequency) + " on " + joinTaskWords(days);
}

std::string weeklyLabel(const TaskRecurrenceRule& rule, bool includeWeekdays) {
  const std::int64_t n = rule.interval;
  if (includeWeekdays) {
    // With weekdays requested: "Every 2 weeks on Monday and Thursday", or "Every week" when no
    // weekdays are chosen.
    const std::string period = n == 1 ? "week" : std::to_string(n) + " weeks";
    if (rule.daysOfWeek.empty()) return "Every " + period;
    return "Every " + period + " on " + joinTaskWeekdayNames(rule.daysOfWeek);
  }
  // Only a single weekday at interval 1 is named ("Every Tuesday"); several weekdays collapse to
  // "Every week".
  if (rule.daysOfWeek.size() == 1 && n == 1) return "Every " + taskWeekdayName(rule.daysOfWeek.front());
  return n == 1 ? "Every week" : everyN(rule);
}

// The days are taken by value, so sorting here leaves the rule's order untouched.
bool isMondayToFriday(std::vector<int> days) {
  std::ranges::sort(days);
  return days.size() == 5 && days.front() == 1 && days.back() == 5;
}

// chrono day and month convert to int only through unsigned.
int dayNumber(CalendarDay day) { return static_cast<int>(static_cast<unsigned>(day.day())); }
int monthNumber(CalendarDay day) { return static_cast<int>(static_cast<unsigned>(day.month())); }

}  // namespace

std::string formatTaskRecurrenceLabel(const TaskRecurrenceRule& rule, bool includeWeekdays) {
  const std::int64_t n = rule.interval;
  if (rule.mode == TaskRecurrenceMode::afterCompletion) {
    // The unit is pluralized only when n is not 1: "1 day after completion", "3 weeks after
    // completion".
    return std::to_string(n) + " " + unitOf(rule.frequency) + (n == 1 ? "" : "s") + " after completion";
  }
  switch (rule.frequency) {
    case daily:
      return n == 1 ? "Every day" : everyN(rule);
    case weekly:
      return weeklyLabel(rule, includeWeekdays);
    case monthly:
      if (!rule.monthlyPatterns.empty()) return patternsLabel(rule, rule.monthlyPatterns);
      // The day comes from startOn: a start on the 15th gives "Every month on the 15th day".
      return n == 1 ? "Every month on the " + taskMonthlyOrdinalLabel(dayNumber(rule.startOn)) + " day" : everyN(rule);
    case yearly:
      if (!rule.yearlyPatterns.empty()) return patternsLabel(rule, rule.yearlyPatterns);
      // For example: "Every year on Mar 7".
      return n == 1 ? "Every year on " + taskShortMonthName(monthNumber(rule.startOn)) + " " +
                          std::to_string(dayNumber(rule.startOn))
                    : everyN(rule);
  }
  return everyN(rule);
}

std::string formatTaskRecurrenceShortLabel(const TaskRecurrenceRule& rule) {
  // After-completion rules use the long label here too, since it is already short.
  if (rule.mode == TaskRecurrenceMode::afterCompletion) return formatTaskRecurrenceLabel(rule);
  if (rule.interval != 1) return everyN(rule);
  switch (rule.frequency) {
    case daily:
      return "Daily";
    case weekly:
      // "Weekdays" is used only for the Monday-to-Friday set.
      return isMondayToFriday(rule.daysOfWeek) ? "Weekdays" : "Weekly";
    case monthly:
      return "Monthly";
    case yearly:
      return "Yearly";
  }
  return everyN(rule);
}

}  // namespace velmo
