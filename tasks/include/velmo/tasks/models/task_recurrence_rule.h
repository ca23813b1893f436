#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

// One day of a month. Without a weekday, ordinal k is the k-th day of the
// month (-1 the last day); with one, the k-th such weekday (-1 the last). A
// month without that day has no occurrence from the pattern.
struct TaskRecurrenceMonthlyPattern {
  int ordinal = 1;
  std::optional<int> weekday;  // 1 = Monday ... 7 = Sunday

  bool operator==(const TaskRecurrenceMonthlyPattern&) const = default;
};

// The same within one month of the year (1 = January ... 12 = December).
struct TaskRecurrenceYearlyPattern {
  int ordinal = 1;
  std::optional<int> weekday;
  int month = 1;

  bool operator==(const TaskRecurrenceYearlyPattern&) const = default;
};

// When a repeating task comes back. Holds whatever it was given: the checks a
// rule must pass before it is written live in request validation. Only the
// list of the rule's own frequency counts (weekdays for weekly, and so on);
// the others are carried along and ignored.
struct TaskRecurrenceRule {
  std::optional<std::string> id;  // none until the repository first stores it
  TaskRecurrenceMode mode = TaskRecurrenceMode::fixedSchedule;
  TaskRecurrenceFrequency frequency = TaskRecurrenceFrequency::daily;
  std::int64_t interval = 1;
  std::vector<int> daysOfWeek;  // 1 = Monday ... 7 = Sunday, in the order given
  std::vector<TaskRecurrenceMonthlyPattern> monthlyPatterns;
  std::vector<TaskRecurrenceYearlyPattern> yearlyPatterns;
  CalendarDay startOn{};  // the first occurrence, and the anchor of fixed schedules
  std::optional<CalendarDay> endOn;  // no occurrence after this day
  std::optional<std::int64_t> endAfterCount;  // occurrences in all, the first included
  std::optional<std::int64_t> deadlineOffsetDays;
  std::optional<TaskReminderTimeOfDay> reminderTime;
  bool isActive = true;

  bool operator==(const TaskRecurrenceRule&) const = default;
};

std::string toString(const TaskRecurrenceMonthlyPattern& pattern);
std::string toString(const TaskRecurrenceYearlyPattern& pattern);
std::string toString(const TaskRecurrenceRule& rule);

std::ostream& operator<<(std::ostream& out, const TaskRecurrenceMonthlyPattern& pattern);
std::ostream& operator<<(std::ostream& out, const TaskRecurrenceYearlyPattern& pattern);
std::ostream& operator<<(std::ostream& out, const TaskRecurrenceRule& rule);

}  // namespace velmo

template <>
struct std::hash<velmo::TaskRecurrenceMonthlyPattern> {
  std::size_t operator()(const velmo::TaskRecurrenceMonthlyPattern& pattern) const noexcept;
};

template <>
struct std::hash<velmo::TaskRecurrenceYearlyPattern> {
  std::size_t operator()(const velmo::TaskRecurrenceYearlyPattern& pattern) const noexcept;
};

template <>
struct std::hash<velmo::TaskRecurrenceRule> {
  std::size_t operator()(const velmo::TaskRecurrenceRule& rule) const noexcept;
};
