/*
 * Tests RepeatDraft, the editable form of a recurrence rule, and the helpers around it. start
 * seeds a draft from a day or an existing rule. toRule returns no rule when a numeric field is
 * missing or out of range. planRepeat turns a draft into a rule, the task's date if it needs one,
 * and preview dates, and returns nothing when the schedule never occurs. Field helpers parse
 * numbers, toggle weekdays and format en_US preview texts.
 */
#include "velmo/pickers/repeat_draft.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono;

// 15 April 2026 is a Wednesday and 16 April a Thursday. Weekdays here count Wednesday as 3 and
// Thursday as 4.
constexpr CalendarDay kWednesday15 = 2026y / April / 15;
constexpr CalendarDay kThursday = 2026y / April / 16;

// Weekday 1 is Monday, so the draft repeats weekly on Mondays.
RepeatDraft weeklyOnMonday() {
  RepeatDraft draft = RepeatDraft::start(kThursday, std::nullopt);
  draft.weekdays = {1};
  return draft;
}

TEST(RepeatDraft, StartsFromTheDayOrTheRule) {
  const RepeatDraft fresh = RepeatDraft::start(kWednesday15, std::nullopt);
  EXPECT_EQ(fresh.frequency, TaskRecurrenceFrequency::weekly);
  EXPECT_EQ(fresh.weekdays, (std::vector<int>{3}));
  // A fresh draft takes its single line from the start day: day 15 of month 4.
  EXPECT_EQ(fresh.lines, (std::vector<RepeatLine>{{15, std::nullopt, 4}}));
  EXPECT_EQ(fresh.ends, RepeatEnds::never);
  EXPECT_EQ(fresh.endAfterCount, 2);

  TaskRecurrenceRule rule;
  rule.frequency = TaskRecurrenceFrequency::weekly;
  rule.daysOfWeek = {5, 1};
  rule.startOn = kThursday;
  rule.endOn = 2026y / May / 1;
  // A rule's weekdays {5, 1} come back sorted as {1, 5}.
  EXPECT_EQ(RepeatDraft::start(kWednesday15, rule).weekdays, (std::vector<int>{1, 5}));
  // A rule with an end date starts a draft that ends on a date.
  EXPECT_EQ(RepeatDraft::start(kWednesday15, rule).ends, RepeatEnds::onDate);
  rule.daysOfWeek.clear();
  // Without days, the weekday comes from the rule's startOn, Thursday 16 (weekday 4), not from the
  // day passed in.
  EXPECT_EQ(RepeatDraft::start(kWednesday15, rule).weekdays, (std::vector<int>{4}));

  RepeatDraft switching = fresh;
  switching.weekdays = {2, 6};
  // A round trip through monthly keeps the chosen weekdays.
  switching.setFrequency(TaskRecurrenceFrequency::monthly, kThursday);
  switching.setFrequency(TaskRecurrenceFrequency::weekly, kThursday);
  EXPECT_EQ(switching.weekdays, (std::vector<int>{2, 6}));
}

TEST(RepeatDraft, InvalidNumbersGiveNoRule) {
  // Builds the Monday draft with the given interval and reports whether toRule yields a rule.
  const auto withInterval = [](std::optional<std::int64_t> interval) {
    RepeatDraft draft = weeklyOnMonday();
    draft.interval = interval;
    return draft.toRule(TaskRecurrenceMode::fixedSchedule, kThursday).has_value();
  };
  EXPECT_FALSE(withInterval(std::nullopt));
  EXPECT_FALSE(withInterval(0));
  EXPECT_FALSE(withInterval(1000));
  // Intervals from 1 to 999 are accepted. A missing interval, 0 and 1000 give no rule.
  EXPECT_TRUE(withInterval(999));

  RepeatDraft deadline = weeklyOnMonday();
  deadline.deadlineEnabled = true;
  deadline.deadlineOffsetDays = 1000;
  // A deadline offset of 1000 days is refused, while 0 is allowed.
  EXPECT_FALSE(deadline.toRule(TaskRecurrenceMode::fixedSchedule, kThursday));
  deadline.deadlineOffsetDays = 0;
  EXPECT_EQ(deadline.toRule(TaskRecurrenceMode::fixedSchedule, kThursday)->deadlineOffsetDays, 0);

  // After completion ignores the schedule's days and end.
  RepeatDraft afterCompletion = weeklyOnMonday();
  afterCompletion.weekdays.clear();
  afterCompletion.ends = RepeatEnds::afterCount;
  afterCompletion.endAfterCount = std::nullopt;
  // An empty weekday list and a missing end count would fail a fixed schedule. In after-completion
  // mode both are ignored and left out of the rule.
  const auto rule = afterCompletion.toRule(TaskRecurrenceMode::afterCompletion, kThursday);
  ASSERT_TRUE(rule);
  EXPECT_TRUE(rule->daysOfWeek.empty());
  EXPECT_FALSE(rule->endAfterCount);
}

TEST(RepeatPlan, StartsOnTheTasksDayOrTheFirstScheduledDay) {
  // The task is already dated Thursday 16, so the rule starts there even though it is not a
  // Monday. No new when is proposed, and four preview dates begin on that day.
  const auto dated = planRepeat(TaskWhenValue{TaskWhenDate{kThursday, TaskWhenSlot::evening}}, weeklyOnMonday(),
                                TaskRecurrenceMode::fixedSchedule, 2026y / April / 1);
  ASSERT_TRUE(dated);
  EXPECT_EQ(dated->rule.startOn, kThursday);
  EXPECT_FALSE(dated->when);
  EXPECT_EQ(dated->dates.front(), kThursday);
  EXPECT_EQ(dated->dates.size(), 4u);

  // An undated task from Thursday 16 gets the first Monday, 20 April, as its day-slot date.
  const auto undated = planRepeat(std::nullopt, weeklyOnMonday(), TaskRecurrenceMode::fixedSchedule, kThursday);
  ASSERT_TRUE(undated);
  EXPECT_EQ(undated->when, (TaskWhenDate{2026y / April / 20, TaskWhenSlot::day}));
  EXPECT_EQ(undated->dates.front(), CalendarDay{2026y / April / 20});

  RepeatDraft ending = weeklyOnMonday();
  ending.ends = RepeatEnds::afterCount;
  // Ending after 1 or 3 repeats gives exactly that many preview dates.
  for (std::int64_t count : {1, 3}) {
    ending.endAfterCount = count;
    const auto plan = planRepeat(std::nullopt, ending, TaskRecurrenceMode::fixedSchedule, kThursday);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->dates.size(), static_cast<std::size_t>(count));
  }
  ending.ends = RepeatEnds::onDate;
  ending.endOn = 2026y / April / 19;
  // The end date, 19 April, falls before the first Monday, 20 April, so there is no plan.
  EXPECT_FALSE(planRepeat(std::nullopt, ending, TaskRecurrenceMode::fixedSchedule, kThursday));
}

TEST(RepeatPlan, AScheduleThatNeverComesGivesNoPlanEvenForADatedTask) {
  // A yearly 31 February and a monthly sixth Monday never occur. Both give no plan, with or
  // without a task date.
  RepeatDraft february31 = RepeatDraft::start(kThursday, std::nullopt);
  february31.setFrequency(TaskRecurrenceFrequency::yearly, kThursday);
  february31.lines = {{31, std::nullopt, 2}};
  RepeatDraft sixthMonday = RepeatDraft::start(kThursday, std::nullopt);
  sixthMonday.setFrequency(TaskRecurrenceFrequency::monthly, kThursday);
  sixthMonday.lines = {{6, 1, 4}};
  for (const RepeatDraft& draft : {february31, sixthMonday}) {
    EXPECT_FALSE(planRepeat(std::nullopt, draft, TaskRecurrenceMode::fixedSchedule, kThursday));
    EXPECT_FALSE(planRepeat(TaskWhenValue{TaskWhenDate{kThursday, TaskWhenSlot::day}}, draft,
                            TaskRecurrenceMode::fixedSchedule, kThursday));
  }
}

TEST(RepeatFields, NumbersAndWeekdays) {
  // The second argument is the lowest accepted value and 999 the highest. Text must be plain
  // digits that fit, so "12a", "-3" and the overflowing number give nothing.
  const std::vector<std::pair<std::u16string, std::optional<std::int64_t>>> intervals{
      {u"", std::nullopt},  {u"0", std::nullopt},   {u"1", 1},   {u"999", 999},
      {u"1000", std::nullopt}, {u"12a", std::nullopt}, {u"-3", std::nullopt},
      {u"99999999999999999999999", std::nullopt}};
  for (const auto& [text, value] : intervals) EXPECT_EQ(repeatNumberFieldValue(text, 1), value);
  EXPECT_EQ(repeatNumberFieldValue(u"0", 0), 0);

  // Toggling off the only weekday keeps it. Results stay sorted.
  EXPECT_EQ(toggledRepeatWeekday({3}, 3), (std::vector<int>{3})) << "the only weekday stays";
  EXPECT_EQ(toggledRepeatWeekday({3}, 1), (std::vector<int>{1, 3}));
  EXPECT_EQ(toggledRepeatWeekday({1, 3}, 3), (std::vector<int>{1}));
}

TEST(RepeatTexts, NextDateTexts) {
  EXPECT_EQ(formatRepeatPreviewDate(2025y / February / 3, "en_US"), "Mon, Feb 3");
  EXPECT_EQ(formatRepeatSkipHint(std::nullopt, "en_US"), "ends the repeat");
  EXPECT_EQ(formatRepeatSkipHint(2025y / February / 3, "en_US"), "to Mon, Feb 3");
  EXPECT_EQ(formatRepeatRuleWithNext("en_US", std::nullopt, "Every week"), "Every week");
  // A known next date is appended to the rule text after a full stop.
  EXPECT_EQ(formatRepeatRuleWithNext("en_US", 2025y / February / 3, "Every week"), "Every week. Next Mon, Feb 3");
}

}  // namespace
}  // namespace velmo
