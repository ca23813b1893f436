/*
 * Checks the preview of upcoming dates for a rule, and the search for the first date a rule names
 * on or after a given day. nextTaskRecurrenceDates lists dates from the rule's start and stops at
 * four, or earlier when the end, the count or the search gives out.
 * firstTaskRecurrenceDateOnOrAfter returns nullopt once the rule has ended.
 */
#include "velmo/tasks/domain/task_recurrence_preview.h"

#include <gtest/gtest.h>

#include "domain/recurrence_rule_builders.h"
#include "velmo/testing/calendar_day_printer.h"

namespace velmo {
namespace {

using namespace std::chrono;
using enum TaskRecurrenceFrequency;
using Days = std::vector<CalendarDay>;

using testing::fixedRule;
using testing::monthlyOn;
using testing::weeklyOn;

// A Monday rule repeating every 600 weeks yields only its start: the search for the next date
// gives up, and that ends the list instead of failing.
TEST(TaskRecurrencePreviewTest, ShowsUpToFourDaysFromTheStart) {
  auto twice = fixedRule(daily, 2024y / 3 / 1);
  twice.endAfterCount = 2;
  auto endsBeforeStart = fixedRule(daily, 2024y / 3 / 1);
  endsBeforeStart.endOn = 2024y / 2 / 29;
  auto noOccurrences = fixedRule(daily, 2024y / 3 / 1);
  noOccurrences.endAfterCount = 0;
  // After-completion rules preview as if each occurrence were finished on its own day, so a weekly
  // rule steps by seven days.
  const auto afterCompletion = testing::afterCompletion(fixedRule(weekly, 2024y / 3 / 1));

  struct Case {
    const char* name;
    TaskRecurrenceRule rule;
    Days days;
  };
  // A monthly rule from 31 January clamps to shorter months (29 Feb, 30 Apr) yet returns to the
  // 31st in March. This shows each date is taken from the start, not from the previous date.
  const Case cases[] = {
      {"monthly from the 31st", fixedRule(monthly, 2024y / 1 / 31),
       {2024y / 1 / 31, 2024y / 2 / 29, 2024y / 3 / 31, 2024y / 4 / 30}},
      {"two occurrences", twice, {2024y / 3 / 1, 2024y / 3 / 2}},
      {"ended before its start", endsBeforeStart, {}},
      {"a count of nothing", noOccurrences, {}},
      {"after completion, finished on the day", afterCompletion,
       {2024y / 3 / 1, 2024y / 3 / 8, 2024y / 3 / 15, 2024y / 3 / 22}},
      {"a search that runs out stops the list", weeklyOn({1}, 2024y / 3 / 4, 600), {2024y / 3 / 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(nextTaskRecurrenceDates(c.rule), c.days) << c.name;
}

// A day the rule already names is returned unchanged. Otherwise the search moves forward to the
// next match, such as 15 July when asked on 16 June.
TEST(TaskRecurrencePreviewTest, FirstDateMovesToTheNextDayTheRuleNames) {
  const auto mondayAndWednesday = weeklyOn({1, 3}, 2024y / 1 / 1);
  auto ended = fixedRule(daily, 2024y / 1 / 1);
  ended.endOn = 2024y / 6 / 1;
  struct Case {
    const char* name;
    CalendarDay day;
    TaskRecurrenceRule rule;
    std::optional<CalendarDay> first;
  };
  const Case cases[] = {
      {"Tuesday to Wednesday", 2024y / 6 / 4, mondayAndWednesday, 2024y / 6 / 5},
      {"a Monday stays", 2024y / 6 / 3, mondayAndWednesday, 2024y / 6 / 3},
      {"daily stays", 2024y / 6 / 4, fixedRule(daily, 2024y / 1 / 1), 2024y / 6 / 4},
      // Weeks count from the asked day's week, so the next Monday (week 1) is skipped.
      {"every other Monday", 2024y / 6 / 4, weeklyOn({1}, 2024y / 1 / 1, 2), 2024y / 6 / 17},
      {"15th of the month", 2024y / 6 / 16, monthlyOn({{.ordinal = 15}}, 2024y / 1 / 1), 2024y / 7 / 15},
      {"ended by then", 2024y / 6 / 4, ended, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(firstTaskRecurrenceDateOnOrAfter(c.day, c.rule), c.first) << c.name;
}

}  // namespace
}  // namespace velmo
