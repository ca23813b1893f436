/*
 * Checks nextTaskRecurrenceDate, which gives the day after a current occurrence under a rule, and
 * recurrenceRuleCanAdvance, which tells whether a rule can ever produce a later day. Rules come
 * from the fixedRule, weeklyOn, monthlyOn, yearlyOn and afterCompletion builders. The third
 * argument of nextTaskRecurrenceDate is the day that after-completion rules count from, as the
 * weekly after-completion case shows. series chains calls the way a running schedule would,
 * feeding each result and its count back in.
 */
#include "velmo/tasks/domain/task_recurrence_calculator.h"

#include <gtest/gtest.h>

#include "domain/recurrence_rule_builders.h"
#include "velmo/base/local_calendar_day.h"
#include "velmo/testing/calendar_day_printer.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;
using enum TaskRecurrenceFrequency;
using Days = std::vector<CalendarDay>;

using testing::fixedRule;
using testing::monthlyOn;
using testing::weeklyOn;
using testing::yearlyOn;

// Passes current as the completion day too, so after-completion rules count from the occurrence
// itself.
std::optional<CalendarDay> next(const TaskRecurrenceRule& rule, CalendarDay current, std::int64_t count = 1) {
  return nextTaskRecurrenceDate(current, count, current, rule);
}

// The days a fixed schedule gives for the counts 1..n, each asked after the one before.
Days series(const TaskRecurrenceRule& rule, int n) {
  Days days;
  CalendarDay current = rule.startOn;
  for (int count = 1; count <= n; ++count) {
    const auto day = next(rule, current, count);
    // Stops at the first nullopt, so an ended series returns fewer than n days.
    if (!day) break;
    days.push_back(current = *day);
  }
  return days;
}

TEST(TaskRecurrenceCalculatorTest, MonthAndYearStepsCountFromTheStartSoShortMonthsDoNotDrift) {
  // Each step is the start plus count months, clamped to the month's end. 31 January gives 29
  // February in 2024, then 31 March, not 29 March.
  EXPECT_EQ(series(fixedRule(monthly, 2024y / 1 / 31), 4),
            (Days{2024y / 2 / 29, 2024y / 3 / 31, 2024y / 4 / 30, 2024y / 5 / 31}));
  // 2023 is not a leap year, so the clamp gives the 28th.
  EXPECT_EQ(series(fixedRule(monthly, 2023y / 1 / 31), 1), (Days{2023y / 2 / 28}));
  // 29 February gives 28 February in common years and comes back to the 29th in 2028.
  EXPECT_EQ(series(fixedRule(yearly, 2024y / 2 / 29), 4),
            (Days{2025y / 2 / 28, 2026y / 2 / 28, 2027y / 2 / 28, 2028y / 2 / 29}));
  // With an interval of 5, counts 1, 2 and 3 fall 5, 10 and 15 months after January.
  EXPECT_EQ(series(fixedRule(monthly, 2024y / 1 / 10, 5), 3), (Days{2024y / 6 / 10, 2024y / 11 / 10, 2025y / 4 / 10}));
}

TEST(TaskRecurrenceCalculatorTest, AfterCompletionCountsFromTheCompletionDayAndCarriesAShortenedDay) {
  const auto rule = testing::afterCompletion(monthlyOn({{.ordinal = 15}}, 2024y / 1 / 31));  // patterns ignored
  // The first step clamps 31 January to 29 February. The next counts from that completion day, so
  // the 29th carries over to March instead of going back to the 31st.
  EXPECT_EQ(nextTaskRecurrenceDate(2024y / 1 / 31, 1, 2024y / 1 / 31, rule), 2024y / 2 / 29);
  EXPECT_EQ(nextTaskRecurrenceDate(2024y / 2 / 29, 2, 2024y / 2 / 29, rule), 2024y / 3 / 29);

  const auto weekly = testing::afterCompletion(weeklyOn({1}, 2024y / 1 / 1));
  // One week from the 10 January completion gives 17 January, not a Monday counted from the start.
  EXPECT_EQ(nextTaskRecurrenceDate(2024y / 1 / 1, 1, 2024y / 1 / 10, weekly), 2024y / 1 / 17);
}

TEST(TaskRecurrenceCalculatorTest, EndsStopTheSeriesAtTheirBoundary) {
  auto counted = fixedRule(daily, 2024y / 3 / 1);
  counted.endAfterCount = 3;
  // With endAfterCount 3, count 2 still gives the third occurrence, and count 3 ends the series.
  EXPECT_EQ(next(counted, 2024y / 3 / 2, 2), 2024y / 3 / 3);
  EXPECT_EQ(next(counted, 2024y / 3 / 3, 3), std::nullopt);
  counted.endAfterCount = 1;
  // With endAfterCount 1, the start is the only occurrence.
  EXPECT_EQ(next(counted, 2024y / 3 / 1, 1), std::nullopt);

  auto dated = fixedRule(daily, 2024y / 3 / 1);
  dated.endOn = 2024y / 3 / 5;
  EXPECT_EQ(next(dated, 2024y / 3 / 4), 2024y / 3 / 5);
  // The end date itself is still given, and nothing comes after it.
  EXPECT_EQ(next(dated, 2024y / 3 / 5), std::nullopt);

  auto stopped = fixedRule(daily, 2024y / 3 / 1);
  stopped.isActive = false;
  // An inactive rule gives nothing.
  EXPECT_EQ(next(stopped, 2024y / 3 / 1), std::nullopt);
}

TEST(TaskRecurrenceCalculatorTest, WeekdaysKeepTheParityOfTheStartWeek) {
  // Start on Sunday 2 June 2024: its week began on Monday 27 May.
  const auto everyOtherMonday = weeklyOn({1}, 2024y / 6 / 2, 2);
  // Weeks are counted in pairs from 27 May, so the first Monday is 10 June, not 3 June, and then
  // 24 June and 8 July follow.
  EXPECT_EQ(series(everyOtherMonday, 3), (Days{2024y / 6 / 10, 2024y / 6 / 24, 2024y / 7 / 8}));

  // Weekdays run from 1 for Monday to 7 for Sunday, and the list order does not matter.
  const auto monWedFri = weeklyOn({5, 1, 3}, 2024y / 6 / 3);
  EXPECT_EQ(next(monWedFri, 2024y / 6 / 7), 2024y / 6 / 10);  // Friday to Monday
  EXPECT_EQ(next(monWedFri, 2024y / 6 / 3), 2024y / 6 / 5);
}

TEST(TaskRecurrenceCalculatorTest, MonthlyPatternsNameTheirDayInEachMonthThatHasIt) {
  struct Case {
    const char* name;
    TaskRecurrenceRule rule;
    CalendarDay current;
    CalendarDay expected;
  };
  const Case cases[] = {
      {"fifth Monday skips Feb and Mar", monthlyOn({{.ordinal = 5, .weekday = 1}}, 2024y / 1 / 1), 2024y / 1 / 29,
       2024y / 4 / 29},
      {"last Friday on the month's last day", monthlyOn({{.ordinal = -1, .weekday = 5}}, 2024y / 5 / 1),
       2024y / 5 / 1, 2024y / 5 / 31},
      {"last Friday", monthlyOn({{.ordinal = -1, .weekday = 5}}, 2024y / 5 / 1), 2024y / 5 / 31, 2024y / 6 / 28},
      {"last day", monthlyOn({{.ordinal = -1}}, 2024y / 1 / 1), 2024y / 1 / 31, 2024y / 2 / 29},
      {"31st skips 30-day months", monthlyOn({{.ordinal = 31}}, 2024y / 3 / 1), 2024y / 3 / 31, 2024y / 5 / 31},
      {"1st and 15th", monthlyOn({{.ordinal = 15}, {.ordinal = 1}}, 2024y / 1 / 1), 2024y / 3 / 15, 2024y / 4 / 1},
      {"1st and 15th every 2 months", monthlyOn({{.ordinal = 15}, {.ordinal = 1}}, 2024y / 1 / 1, 2),
       2024y / 3 / 15, 2024y / 5 / 1},
      {"same month when the day is still ahead", monthlyOn({{.ordinal = 15}}, 2024y / 1 / 1), 2024y / 3 / 10,
       2024y / 3 / 15},
      {"a day named twice is one occurrence", monthlyOn({{.ordinal = -1}, {.ordinal = 31}}, 2024y / 1 / 1),
       2024y / 1 / 31, 2024y / 2 / 29},
      {"2nd Monday of March", yearlyOn({{.ordinal = 2, .weekday = 1, .month = 3}}, 2024y / 1 / 1), 2024y / 3 / 11,
       2025y / 3 / 10},
      {"29 February waits for a leap year", yearlyOn({{.ordinal = 29, .month = 2}}, 2024y / 1 / 1), 2024y / 2 / 29,
       2028y / 2 / 29},
      {"two yearly days", yearlyOn({{.ordinal = 1, .month = 12}, {.ordinal = 1, .month = 6}}, 2024y / 1 / 1),
       2024y / 6 / 1, 2024y / 12 / 1},
  };
  // A pattern skips any month or year that lacks its day. When the day is still ahead in the
  // current month it comes first, and a day named by two patterns counts once.
  for (const auto& c : cases) EXPECT_EQ(next(c.rule, c.current), c.expected) << c.name;
}

TEST(TaskRecurrenceCalculatorTest, ClockChangesNeverMoveAResultToAnotherDay) {
  // Berlin is UTC+1 in winter and UTC+2 in summer, so each UTC instant below is midnight or 23:30
  // local time.
  testing::TimeZoneGuard zone(testing::kBerlin);
  struct Case {
    Instant occurrence;  // an instant on the day the clocks change, local time
    TaskRecurrenceRule rule;
    CalendarDay expected;
  };
  const Case cases[] = {
      // Local midnight of 31 March 2024, when the clocks go forward at 02:00.
      {sys_days{2024y / 3 / 30} + 23h, fixedRule(daily, 2024y / 3 / 1), 2024y / 4 / 1},
      // 27 October 2024 lasts 25 hours: its local midnight and 23:30.
      {sys_days{2024y / 10 / 26} + 22h, fixedRule(daily, 2024y / 10 / 1), 2024y / 10 / 28},
      {sys_days{2024y / 10 / 27} + 22h + 30min, fixedRule(daily, 2024y / 10 / 1), 2024y / 10 / 28},
      // Monday 25 March 2024, the week of the change.
      {sys_days{2024y / 3 / 24} + 23h, weeklyOn({1}, 2024y / 3 / 4), 2024y / 4 / 1},
  };
  for (const auto& c : cases) {
    // Turning the instant into a local day first means 23:00 UTC on 30 March is 31 March, and the
    // daily step gives 1 April despite the lost hour.
    const CalendarDay day = LocalCalendarDay::dateOnly(c.occurrence);
    EXPECT_EQ(nextTaskRecurrenceDate(day, 1, day, c.rule), c.expected) << formatStorageTimestamp(c.occurrence);
  }
}

TEST(TaskRecurrenceCalculatorTest, ASearchThatFindsNothingEndsTheSeries) {
  struct Case {
    const char* name;
    TaskRecurrenceRule rule;
  };
  const Case cases[] = {
      {"Monday every 529 weeks", weeklyOn({1}, 2024y / 1 / 1, 529)},
      {"30 February", yearlyOn({{.ordinal = 30, .month = 2}}, 2024y / 1 / 1)},
      {"30th every 12 months from February", monthlyOn({{.ordinal = 30}}, 2024y / 2 / 1, 12)},
      {"a day past the year 9999", fixedRule(daily, 2024y / 1 / 1, 3'000'000)},
      {"months past the year 9999", fixedRule(monthly, 2024y / 1 / 1, std::numeric_limits<std::int64_t>::max())},
      {"interval 0 from an unchecked row", monthlyOn({{.ordinal = 1}}, 2024y / 1 / 1, 0)},
  };
  // 529 weeks is past the search limit. 30 February never exists, and the 30th every 12 months
  // from February always lands in February. Both the large daily and monthly steps pass year 9999.
  // An interval of 0 never moves forward.
  for (const auto& c : cases) EXPECT_EQ(next(c.rule, c.rule.startOn), std::nullopt) << c.name;
  // 9999 + 1 is past year 9999, so the series ends.
  EXPECT_EQ(next(fixedRule(yearly, 2024y / 1 / 1), 9999y / 1 / 1, 7976), std::nullopt);
}

TEST(TaskRecurrenceCalculatorTest, RulesThatCanNeverAdvanceAreRecognised) {
  auto counted = fixedRule(daily, 2024y / 1 / 1);
  counted.endAfterCount = 1;  // ends after its start, yet its schedule advances
  struct Case {
    const char* name;
    TaskRecurrenceRule rule;
    bool canAdvance;
  };
  const Case cases[] = {
      {"every day", fixedRule(daily, 2024y / 1 / 1), true},
      {"a single occurrence", counted, true},
      {"Monday every 528 weeks", weeklyOn({1}, 2024y / 1 / 1, 528), true},
      {"Monday every 529 weeks", weeklyOn({1}, 2024y / 1 / 1, 529), false},
      // Sunday comes in the start week, but the wait after it is too long.
      {"Monday and Sunday every 600 weeks", weeklyOn({1, 7}, 2024y / 1 / 1, 600), false},
      {"every day every 529 weeks", weeklyOn({1, 2, 3, 4, 5, 6, 7}, 2024y / 1 / 1, 529), true},
      {"29 February", yearlyOn({{.ordinal = 29, .month = 2}}, 2023y / 3 / 1), true},
      {"29 February every 400 years from 2100", yearlyOn({{.ordinal = 29, .month = 2}}, 2100y / 1 / 1, 400), false},
      {"31 April", yearlyOn({{.ordinal = 31, .month = 4}}, 2024y / 1 / 1), false},
      {"30th every 12 months from February", monthlyOn({{.ordinal = 30}}, 2024y / 2 / 1, 12), false},
      {"every 100,000 months", fixedRule(monthly, 2024y / 1 / 1, 100'000), false},
      {"a weekday that does not exist", weeklyOn({8}, 2024y / 1 / 1), false},
  };
  // A lone Monday can advance at 528 weeks but not at 529, matching the search limit the series
  // test hits. A weekday numbered 8 never advances.
  for (const auto& c : cases) EXPECT_EQ(recurrenceRuleCanAdvance(c.rule), c.canAdvance) << c.name;
}

}  // namespace
}  // namespace velmo
