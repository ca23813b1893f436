/*
 * Offers the preset schedules that a given day suggests and recognizes when a rule equals one of
 * them. taskRecurrencePresets builds rules anchored on that day: daily, Monday to Friday, weekly
 * on its weekday, monthly on its date, and yearly on its date. It adds monthly on the last such
 * weekday only when the day falls in the final seven days of its month.
 * matchingTaskRecurrencePreset rebuilds the same list and returns the first preset whose schedule
 * sameSchedule accepts.
 */
#include "velmo/tasks/domain/task_recurrence_presets.h"

#include <algorithm>

#include "domain/recurrence_calendar.h"
#include "velmo/tasks/domain/task_recurrence_words.h"

namespace velmo {
namespace {

using enum TaskRecurrenceFrequency;

TaskRecurrenceRule scheduleFrom(CalendarDay day, TaskRecurrenceFrequency frequency) {
  // Every other field keeps the rule type's default values.
  return {.frequency = frequency, .startOn = day};
}

bool isLastOfItsWeekdayInMonth(CalendarDay day) {
  const auto monthLength = (day.year() / day.month() / std::chrono::last).day();
  // In a 31-day month, the 25th is the last of its weekday (25 + 7 = 32 > 31), while the 24th is
  // not (31 is not greater than 31).
  return static_cast<unsigned>(day.day()) + 7 > static_cast<unsigned>(monthLength);
}

std::vector<int> sorted(std::vector<int> days) {
  std::ranges::sort(days);
  return days;
}

bool sameSchedule(const TaskRecurrenceRule& rule, const TaskRecurrenceRule& preset) {
  // Any end condition or deadline offset rules out every preset.
  if (rule.mode != TaskRecurrenceMode::fixedSchedule || rule.endOn || rule.endAfterCount ||
      rule.deadlineOffsetDays) {
    return false;
  }
  if (rule.frequency != preset.frequency || rule.interval != preset.interval ||
      sorted(rule.daysOfWeek) != sorted(preset.daysOfWeek) || rule.monthlyPatterns != preset.monthlyPatterns ||
      rule.yearlyPatterns != preset.yearlyPatterns) {
    return false;
  }
  // Monthly and yearly rules without patterns run off the start date, so only its day (and month)
  // must match; daily and weekly rules ignore startOn.
  if (rule.frequency == monthly && rule.monthlyPatterns.empty()) return rule.startOn.day() == preset.startOn.day();
  if (rule.frequency == yearly && rule.yearlyPatterns.empty()) {
    return rule.startOn.month() == preset.startOn.month() && rule.startOn.day() == preset.startOn.day();
  }
  return true;
}

}  // namespace

std::vector<TaskRecurrencePresetOption> taskRecurrencePresets(CalendarDay day) {
  const int weekday = isoWeekday(day);
  const std::string weekdayName = taskWeekdayName(weekday);
  const int dayOfMonth = static_cast<int>(static_cast<unsigned>(day.day()));
  const int month = static_cast<int>(static_cast<unsigned>(day.month()));

  auto weekdays = scheduleFrom(day, weekly);
  weekdays.daysOfWeek = {1, 2, 3, 4, 5};
  auto sameWeekday = scheduleFrom(day, weekly);
  sameWeekday.daysOfWeek = {weekday};
  auto lastWeekday = scheduleFrom(day, monthly);
  // Ordinal -1 means the last such weekday of the month.
  lastWeekday.monthlyPatterns = {{.ordinal = -1, .weekday = weekday}};

  std::vector<TaskRecurrencePresetOption> options{
      {TaskRecurrencePreset::daily, "Every day", std::nullopt, scheduleFrom(day, daily)},
      {TaskRecurrencePreset::weekdays, "Every weekday", "Mon to Fri", weekdays},
      {TaskRecurrencePreset::weekly, "Every week on " + weekdayName, std::nullopt, sameWeekday},
      {TaskRecurrencePreset::monthly, "Every month on the " + taskMonthlyOrdinalLabel(dayOfMonth), std::nullopt,
       scheduleFrom(day, monthly)},
  };
  if (isLastOfItsWeekdayInMonth(day)) {
    options.push_back({TaskRecurrencePreset::lastWeekday, "Every month on the last " + weekdayName, std::nullopt,
                       lastWeekday});
  }
  options.push_back({TaskRecurrencePreset::yearly,
                     "Every year on " + taskShortMonthName(month) + " " + std::to_string(dayOfMonth), std::nullopt,
                     scheduleFrom(day, yearly)});
  return options;
}

std::optional<TaskRecurrencePreset> matchingTaskRecurrencePreset(const TaskRecurrenceRule& rule, CalendarDay day) {
  // The list order decides which preset wins when more than one would match.
  for (const auto& option : taskRecurrencePresets(day)) {
    if (sameSchedule(rule, option.rule)) return option.preset;
  }
  return std::nullopt;
}

}  // namespace velmo
