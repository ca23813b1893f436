/*
 * Checks the quick-pick recurrence choices offered for a start day, and the reverse lookup that
 * recognises a rule as one of them. taskRecurrencePresets builds options that carry a preset tag,
 * a label, an optional detail and a ready rule. matchingTaskRecurrencePreset compares a rule's
 * schedule against those choices for a given day. The tests pin the order and content of the list
 * and show which rule fields the match ignores.
 */
#include "velmo/tasks/domain/task_recurrence_presets.h"

#include <gtest/gtest.h>

#include "velmo/testing/calendar_day_printer.h"

namespace velmo {
namespace {

using namespace std::chrono;
using Preset = TaskRecurrencePreset;

// Reduces options to their labels, so a whole list, order included, compares in one assertion.
std::vector<std::string> labelsOf(const std::vector<TaskRecurrencePresetOption>& options) {
  std::vector<std::string> labels;
  for (const auto& option : options) labels.push_back(option.label);
  return labels;
}

// 31 May 2024 is a Friday and also the last Friday of May, so all six choices appear, including
// both the day-number and the last-weekday monthly options.
TEST(TaskRecurrencePresetsTest, OffersTheChoicesOfTheStartDayInOrder) {
  const CalendarDay friday = 2024y / 5 / 31;
  const auto options = taskRecurrencePresets(friday);
  EXPECT_EQ(labelsOf(options),
            (std::vector<std::string>{"Every day", "Every weekday", "Every week on Friday", "Every month on the 31st",
                                      "Every month on the last Friday", "Every year on May 31"}));
  // ASSERT stops the test if the count is wrong, so the index reads below never go past the end.
  ASSERT_EQ(options.size(), 6u);
  EXPECT_EQ(options[1].detail, "Mon to Fri");
  EXPECT_EQ(options[0].detail, std::nullopt);
  // Day numbers run from 1 for Monday to 5 for Friday. The weekday preset lists all five, while
  // the weekly one lists only the start day's number.
  EXPECT_EQ(options[1].rule.daysOfWeek, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(options[2].rule.daysOfWeek, (std::vector<int>{5}));
  // Ordinal -1 with weekday 5 means the last Friday of each month.
  EXPECT_EQ(options[4].rule.monthlyPatterns, (std::vector<TaskRecurrenceMonthlyPattern>{{.ordinal = -1, .weekday = 5}}));
  // Every preset is a fixed schedule at interval 1 that starts on the day it was built for.
  for (const auto& option : options) {
    EXPECT_EQ(option.rule.startOn, friday) << option.label;
    EXPECT_EQ(option.rule.mode, TaskRecurrenceMode::fixedSchedule) << option.label;
    EXPECT_EQ(option.rule.interval, 1) << option.label;
  }
}

// Only the last-weekday option drops out; the remaining five keep their order.
TEST(TaskRecurrencePresetsTest, LeavesOutTheLastWeekdayUnlessTheDayIsTheLastOfItsWeekday) {
  const auto options = taskRecurrencePresets(2024y / 5 / 24);  // a Friday, one more to come on the 31st
  EXPECT_EQ(labelsOf(options), (std::vector<std::string>{"Every day", "Every weekday", "Every week on Friday",
                                                         "Every month on the 24th", "Every year on May 24"}));
}

// Presets are built for Tuesday 5 March 2024. Each copy then changes one field to show whether the
// match still holds.
TEST(TaskRecurrencePresetsTest, MatchesARuleWithTheSameSchedule) {
  const CalendarDay tuesday = 2024y / 3 / 5;
  // Looks a preset up by its tag. Throwing aborts the test if the day offers no such option.
  const auto presetRule = [&](TaskRecurrencePreset preset) {
    for (const auto& option : taskRecurrencePresets(tuesday)) {
      if (option.preset == preset) return option.rule;
    }
    throw std::logic_error("no such preset");
  };
  auto weekdaysBackwards = presetRule(Preset::weekdays);
  weekdaysBackwards.daysOfWeek = {5, 4, 3, 2, 1};
  auto withReminderAndStopped = presetRule(Preset::daily);
  withReminderAndStopped.reminderTime = 9h;
  withReminderAndStopped.isActive = false;
  // A monthly start moved to another month on the same day number still matches, as does a yearly
  // start one year later. A different day number, such as the 6th, does not match.
  auto monthlyFromJune = presetRule(Preset::monthly);
  monthlyFromJune.startOn = 2024y / 6 / 5;
  auto monthlyFromThe6th = presetRule(Preset::monthly);
  monthlyFromThe6th.startOn = 2024y / 3 / 6;
  auto yearlyNextYear = presetRule(Preset::yearly);
  yearlyNextYear.startOn = 2025y / 3 / 5;
  auto withEnd = presetRule(Preset::weekly);
  withEnd.endOn = 2024y / 12 / 31;
  auto withCount = presetRule(Preset::daily);
  withCount.endAfterCount = 5;
  auto withDeadline = presetRule(Preset::daily);
  withDeadline.deadlineOffsetDays = 1;
  auto afterCompletion = presetRule(Preset::daily);
  afterCompletion.mode = TaskRecurrenceMode::afterCompletion;
  auto everyOtherDay = presetRule(Preset::daily);
  everyOtherDay.interval = 2;

  struct Case {
    const char* name;
    TaskRecurrenceRule rule;
    std::optional<TaskRecurrencePreset> preset;
  };
  // An end day, a count, a deadline offset, completion mode or another interval each break the
  // match. Reminder time, the active flag and the order of days do not.
  const Case cases[] = {
      {"weekdays in any order", weekdaysBackwards, Preset::weekdays},
      {"reminder and active flag are not looked at", withReminderAndStopped, Preset::daily},
      {"monthly on the same day of another month", monthlyFromJune, Preset::monthly},
      {"monthly on another day", monthlyFromThe6th, std::nullopt},
      {"yearly on the same day of another year", yearlyNextYear, Preset::yearly},
      {"with an end day", withEnd, std::nullopt},
      {"with a count", withCount, std::nullopt},
      {"with a deadline offset", withDeadline, std::nullopt},
      {"after completion", afterCompletion, std::nullopt},
      {"another interval", everyOtherDay, std::nullopt},
  };
  // The expected value is an optional, so the std::nullopt rows assert that no preset is reported.
  for (const auto& c : cases) EXPECT_EQ(matchingTaskRecurrencePreset(c.rule, tuesday), c.preset) << c.name;
}

}  // namespace
}  // namespace velmo
