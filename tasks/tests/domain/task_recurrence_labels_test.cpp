/*
 * Checks the English text shown for a recurrence rule. formatTaskRecurrenceLabel gives the long
 * sentence and formatTaskRecurrenceShortLabel gives a one-word or interval name. The word helpers
 * give ordinals and joined weekday names. The local wrappers start every rule on the same leap
 * day, so rules without patterns all fall back to that day in their labels. Each test walks a
 * table of cases and tags every failed expectation with the expected text.
 */
#include "velmo/tasks/domain/task_recurrence_labels.h"

#include <gtest/gtest.h>

#include "domain/recurrence_rule_builders.h"
#include "velmo/tasks/domain/task_recurrence_words.h"

namespace velmo {
namespace {

using namespace std::chrono;
using enum TaskRecurrenceFrequency;

// Labels of rules without patterns name the start day: 29 February.
constexpr CalendarDay kStart = 2024y / 2 / 29;

// Builds a fixed-schedule rule that starts on kStart. The interval defaults to 1, which the long
// label renders as "Every day" rather than with a number.
TaskRecurrenceRule rule(TaskRecurrenceFrequency frequency, std::int64_t interval = 1) {
  return testing::fixedRule(frequency, kStart, interval);
}
TaskRecurrenceRule weeklyOn(std::vector<int> days, std::int64_t interval = 1) {
  return testing::weeklyOn(std::move(days), kStart, interval);
}
TaskRecurrenceRule monthlyOn(std::vector<TaskRecurrenceMonthlyPattern> patterns, std::int64_t interval = 1) {
  return testing::monthlyOn(std::move(patterns), kStart, interval);
}
TaskRecurrenceRule yearlyOn(std::vector<TaskRecurrenceYearlyPattern> patterns, std::int64_t interval = 1) {
  return testing::yearlyOn(std::move(patterns), kStart, interval);
}
// Wraps a fixed rule so that it counts from completion. The interval is required because the label
// prints it even when it is 1, as in "1 week after completion".
TaskRecurrenceRule afterCompletion(TaskRecurrenceFrequency frequency, std::int64_t interval) {
  return testing::afterCompletion(rule(frequency, interval));
}

// Without weekdays, a weekly rule names its day only when it has one day at interval 1 ("Every
// Tuesday"). Two days, or interval 3, fall back to "Every week" or "Every 3 weeks". Monthly and
// yearly patterns show only at interval 1. Rules without patterns take their day from the start,
// giving the 29th day or "Feb 29".
TEST(TaskRecurrenceLabelsTest, LongLabelsDescribeTheSchedule) {
  struct Case {
    TaskRecurrenceRule rule;
    bool includeWeekdays;
    const char* label;
  };
  const Case cases[] = {
      {afterCompletion(daily, 3), false, "3 days after completion"},
      {afterCompletion(weekly, 1), false, "1 week after completion"},
      {afterCompletion(yearly, 2), true, "2 years after completion"},
      {rule(daily), false, "Every day"},
      {rule(daily, 2), false, "Every 2 days"},
      {weeklyOn({1, 4}, 2), true, "Every 2 weeks on Monday and Thursday"},
      {weeklyOn({1, 3, 5}), true, "Every week on Monday, Wednesday, and Friday"},
      {weeklyOn({}), true, "Every week"},
      {weeklyOn({}), false, "Every week"},
      {weeklyOn({2}), false, "Every Tuesday"},
      {weeklyOn({1, 4}), false, "Every week"},
      {weeklyOn({2}, 3), false, "Every 3 weeks"},
      {monthlyOn({{.ordinal = -1, .weekday = 5}}), false, "Every month on the last Friday"},
      {monthlyOn({{.ordinal = 15}}), false, "Every month on the 15th day"},
      {monthlyOn({{.ordinal = 1}, {.ordinal = 15}}), false, "Every month on the 1st day and the 15th day"},
      {monthlyOn({{.ordinal = 15}}, 2), false, "Every 2 months"},
      {rule(monthly), false, "Every month on the 29th day"},
      {rule(monthly, 4), false, "Every 4 months"},
      {yearlyOn({{.ordinal = 2, .weekday = 1, .month = 3}}), false, "Every year on the 2nd Monday in March"},
      {yearlyOn({{.ordinal = 29, .month = 2}}), false, "Every year on the 29th day in February"},
      {yearlyOn({{.ordinal = 1, .month = 1}, {.ordinal = -1, .month = 12}}), false,
       "Every year on the 1st day in January and the last day in December"},
      {yearlyOn({{.ordinal = 29, .month = 2}}, 4), false, "Every 4 years"},
      {rule(yearly), false, "Every year on Feb 29"},
      {rule(yearly, 10), false, "Every 10 years"},
  };
  // EXPECT_EQ lets the loop go on past a failing row, so one run reports every mismatching label.
  for (const auto& c : cases) EXPECT_EQ(formatTaskRecurrenceLabel(c.rule, c.includeWeekdays), c.label) << c.label;
}

// Interval 1 gives "Daily", "Weekly", "Monthly" or "Yearly", and any larger interval gives "Every
// N" plus the unit. Monday to Friday in any order is "Weekdays" only at interval 1 with all five
// days; four days stay "Weekly". After-completion rules keep their long form.
TEST(TaskRecurrenceLabelsTest, ShortLabelsNameOnlyThePeriod) {
  struct Case {
    TaskRecurrenceRule rule;
    const char* label;
  };
  const Case cases[] = {
      {afterCompletion(weekly, 2), "2 weeks after completion"},
      {rule(daily), "Daily"},
      {rule(daily, 2), "Every 2 days"},
      {weeklyOn({5, 4, 3, 2, 1}), "Weekdays"},
      {weeklyOn({1, 2, 3, 4, 5}, 2), "Every 2 weeks"},
      {weeklyOn({1, 2, 3, 4}), "Weekly"},
      {weeklyOn({}), "Weekly"},
      {monthlyOn({{.ordinal = 15}}), "Monthly"},
      {rule(monthly, 3), "Every 3 months"},
      {rule(yearly), "Yearly"},
      {rule(yearly, 2), "Every 2 years"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatTaskRecurrenceShortLabel(c.rule), c.label) << c.label;
}

// The suffix follows the last two digits: 11 to 13 take "th" even inside larger numbers (111th),
// while 21 and 101 take "st". The ordinal -1 becomes the word "last".
TEST(TaskRecurrenceWordsTest, OrdinalsTakeTheirEnglishSuffix) {
  const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                               {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                               {22, "22nd"}, {23, "23rd"}, {31, "31st"}, {111, "111th"},
                                               {101, "101st"}, {-1, "last"}};
  for (const auto& [ordinal, label] : cases) EXPECT_EQ(taskMonthlyOrdinalLabel(ordinal), label);
}

// Weekdays run from 1 (Monday) to 7 (Sunday). Two names join with "and", and three or more join
// with commas and a serial comma. No names give an empty string, and a number outside the range
// yields "Weekday N" instead of failing.
TEST(TaskRecurrenceWordsTest, WeekdayNamesJoinAsASentence) {
  EXPECT_EQ(joinTaskWeekdayNames({7}), "Sunday");
  EXPECT_EQ(joinTaskWeekdayNames({6, 7}), "Saturday and Sunday");
  EXPECT_EQ(joinTaskWeekdayNames({1, 3, 5}), "Monday, Wednesday, and Friday");
  EXPECT_EQ(joinTaskWeekdayNames({}), "");
  EXPECT_EQ(taskWeekdayName(8), "Weekday 8");
}

}  // namespace
}  // namespace velmo
