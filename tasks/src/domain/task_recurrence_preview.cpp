/*
 * Lists a rule's first occurrence days and finds the first occurrence on or after a given day,
 * using nextTaskRecurrenceDate for each step. nextTaskRecurrenceDates starts from startOn and
 * keeps passing the last day and the count so far until it has four days or the rule ends.
 * firstTaskRecurrenceDateOnOrAfter searches from the day before for pattern-based schedules, so
 * the given day itself can match; any other rule returns the day unchanged unless the rule has
 * already ended.
 */
#include "velmo/tasks/domain/task_recurrence_preview.h"

#include "domain/recurrence_calendar.h"
#include "velmo/tasks/domain/task_recurrence_calculator.h"

namespace velmo {
namespace {

using enum TaskRecurrenceFrequency;

constexpr std::size_t kPreviewLength = 4;

bool hasEndedBefore(const TaskRecurrenceRule& rule, CalendarDay day) {
  // An endAfterCount below 1 allows no occurrence at all.
  return (rule.endOn && day > *rule.endOn) || (rule.endAfterCount && *rule.endAfterCount < 1);
}

bool followsItsPatterns(const TaskRecurrenceRule& rule) {
  if (rule.mode != TaskRecurrenceMode::fixedSchedule) return false;
  return (rule.frequency == weekly && !rule.daysOfWeek.empty()) ||
         (rule.frequency == monthly && !rule.monthlyPatterns.empty()) ||
         (rule.frequency == yearly && !rule.yearlyPatterns.empty());
}

// The rule's schedule started afresh on the day, with nothing that ends it.
TaskRecurrenceRule scheduleStartingOn(const TaskRecurrenceRule& rule, CalendarDay day) {
  // endOn, endAfterCount and any field not listed keep the rule type's default values.
  return {.id = rule.id,
          .mode = rule.mode,
          .frequency = rule.frequency,
          .interval = rule.interval,
          .daysOfWeek = rule.daysOfWeek,
          .monthlyPatterns = rule.monthlyPatterns,
          .yearlyPatterns = rule.yearlyPatterns,
          .startOn = day,
          .isActive = rule.isActive};
}

}  // namespace

std::vector<CalendarDay> nextTaskRecurrenceDates(const TaskRecurrenceRule& rule) {
  if (hasEndedBefore(rule, rule.startOn)) return {};
  std::vector<CalendarDay> days{rule.startOn};
  while (days.size() < kPreviewLength) {
    const CalendarDay last = days.back();
    // The list length serves as the preceding count, so a fixed monthly rule's second day lies one
    // interval after startOn and its third day two intervals after.
    const auto next = nextTaskRecurrenceDate(last, static_cast<std::int64_t>(days.size()), last, rule);
    if (!next) break;
    days.push_back(*next);
  }
  return days;
}

std::optional<CalendarDay> firstTaskRecurrenceDateOnOrAfter(CalendarDay day, const TaskRecurrenceRule& rule) {
  CalendarDay first = day;
  if (followsItsPatterns(rule)) {
    if (const auto dayBefore = addDays(day, -1)) {
      // Restarting the schedule on the day makes interval weeks count from that day's week, and
      // searching after the day before lets the day itself be returned.
      if (const auto next = nextTaskRecurrenceDate(*dayBefore, 0, day, scheduleStartingOn(rule, day))) first = *next;
    }
  }
  // Non-pattern rules keep the given day itself as their first occurrence.
  if (hasEndedBefore(rule, first)) return std::nullopt;
  return first;
}

}  // namespace velmo
