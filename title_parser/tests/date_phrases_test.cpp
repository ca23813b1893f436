/*
 * Checks how date phrases become When dates, deadlines, slots and reminder times, each line parsed
 * against a chosen reference day. DateCase holds a line with its expected values and its one span,
 * and expectDate compares all four outcomes. The cases cover deadline words, stated times,
 * relative durations, the weekday rules, phrases that must stay undated, someday, and a week step
 * across a daylight-saving change.
 */
#include <gtest/gtest.h>

#include "title_parser_test_support.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo::testing {
namespace {

using Kind = TaskInputTokenKind;

constexpr CalendarDay kFriday = 2026y / June / 12;
constexpr CalendarDay kSaturday = 2026y / June / 13;
constexpr CalendarDay kMonday = 2026y / June / 15;

// An empty span means the line must yield no token at all.
struct DateCase {
  std::u16string line;
  CalendarDay reference;
  std::optional<TaskWhenDate> when;
  std::optional<CalendarDay> deadline;
  std::optional<TaskReminderTimeOfDay> reminder;
  std::u16string span;
};

void expectDate(const DateCase& c) {
  SCOPED_TRACE(toUtf8(c.line));
  const auto intent = parseLine(c.line, contextAt(at(c.reference)));
  // The case stores only the date, so it is wrapped as an OptionalTaskWhen for the comparison.
  EXPECT_EQ(intent.when, c.when ? OptionalTaskWhen(*c.when) : std::nullopt);
  EXPECT_EQ(intent.deadline, c.deadline);
  EXPECT_EQ(intent.reminderTime, c.reminder);
  EXPECT_EQ(tokenTexts(intent), c.span.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.span});
}

TEST(DatePhrases, DeadlinesTakeTheirWordAndSetNoWhen) {
  // The deadline word belongs to the span, and so do runs of blanks, tabs and a no-break space
  // inside it. The ideographic space before "due" is left outside.
  for (const DateCase& c : std::vector<DateCase>{
           {u"Pay rent by Friday", kWednesday, {}, kFriday, {}, u"by Friday"},
           {u"Pay rent due on Friday", kWednesday, {}, kFriday, {}, u"due on Friday"},
           {u"Pay rent deadline Friday", kWednesday, {}, kFriday, {}, u"deadline Friday"},
           {u"Pay rent before   tomorrow", kWednesday, {}, plusDays(kWednesday, 1), {}, u"before   tomorrow"},
           {u"by Friday pay rent", kWednesday, {}, kFriday, {}, u"by Friday"},
           {u"Pay rent\u3000due \t on\u00a0Friday", kWednesday, {}, kFriday, {}, u"due \t on\u00a0Friday"},
       }) {
    expectDate(c);
  }
  // The single token of a deadline phrase has the deadline kind, not when.
  EXPECT_EQ(parseLine(u"Pay rent by Friday").tokens.at(0).kind, Kind::deadline);
}

TEST(DatePhrases, SlotsAndRemindersFollowTheStatedTime) {
  const CalendarDay tomorrow = plusDays(kWednesday, 1);
  // The slot follows the hour: 5pm gives afternoon and 7pm evening. The seconds in "9:45:30" are
  // dropped, so the reminder is 9h45. Phrases without a time set no reminder.
  for (const DateCase& c : std::vector<DateCase>{
           {u"Meet at 5pm", kWednesday, onDay(kWednesday, TaskWhenSlot::afternoon), {}, 17h, u"at 5pm"},
           {u"Meet at 7pm", kWednesday, onDay(kWednesday, TaskWhenSlot::evening), {}, 19h, u"at 7pm"},
           {u"Meet tomorrow at 9:45:30", kWednesday, onDay(tomorrow, TaskWhenSlot::morning), {}, 9h + 45min,
            u"tomorrow at 9:45:30"},
           {u"Meet tomorrow", kWednesday, onDay(tomorrow), {}, {}, u"tomorrow"},
           {u"Meet tomorrow evening", kWednesday, onDay(tomorrow, TaskWhenSlot::evening), {}, {}, u"tomorrow evening"},
           {u"Meet tonight", kWednesday, onDay(kWednesday, TaskWhenSlot::evening), {}, {}, u"tonight"},
           {u"Send it eod", kWednesday, onDay(kWednesday, TaskWhenSlot::evening), {}, {}, u"eod"},
           {u"Plan next week", kWednesday, onDay(plusDays(kWednesday, 7)), {}, {}, u"next week"},
           {u"Call on Friday", kWednesday, onDay(kFriday), {}, {}, u"on Friday"},
       }) {
    expectDate(c);
  }
}

TEST(DatePhrases, ARelativeDurationRemindsAtThatMoment) {
  // 10:00 plus two hours and a half.
  expectDate({u"Stretch in 2 hours", kWednesday, onDay(kWednesday, TaskWhenSlot::afternoon), {}, 12h, u"in 2 hours"});
  // Fifteen hours run past midnight, so the When moves to the next day with the day slot and the
  // reminder reads 01:00.
  const auto late = parseLine(u"Stretch in 15 hours", contextAt(at(kWednesday)));
  EXPECT_EQ(late.when, OptionalTaskWhen(onDay(plusDays(kWednesday, 1), TaskWhenSlot::day)));
  EXPECT_EQ(late.reminderTime, 1h);
  EXPECT_EQ(late.tokens.at(0).slot, TaskWhenSlot::day);
}

TEST(DatePhrases, WeekdayRulesOfThisApp) {
  const CalendarDay nextFriday = plusDays(kFriday, 7);
  // A bare weekday on that same weekday means a week later, while "this" keeps the reference day.
  // "next" means this week's day unless it is today, which gives a week later. "last" or "past" on
  // the same weekday goes back a week, and on the day after gives yesterday.
  for (const DateCase& c : std::vector<DateCase>{
           {u"Review Friday", kFriday, onDay(nextFriday), {}, {}, u"Friday"},
           {u"Review this Friday", kFriday, onDay(kFriday), {}, {}, u"this Friday"},
           {u"Review next Friday", kWednesday, onDay(kFriday), {}, {}, u"next Friday"},
           {u"Review next Friday", kFriday, onDay(nextFriday), {}, {}, u"next Friday"},
           {u"Review last Friday", kFriday, onDay(plusDays(kFriday, -7)), {}, {}, u"last Friday"},
           {u"Review last Friday", kSaturday, onDay(kFriday), {}, {}, u"last Friday"},
           {u"Review past Monday", kMonday, onDay(plusDays(kMonday, -7)), {}, {}, u"past Monday"},
           // The date parser reads "next mon" as next month; the week rule still applies.
           {u"Review next mon", kWednesday, onDay(2026y / July / 3), {}, {}, u"next mon"},
       }) {
    expectDate(c);
  }
}

TEST(DatePhrases, PhrasesThatNameNoDate) {
  // The capitalized words read as a title and stay whole, while the same phrase in lower case is a
  // date two days ahead.
  for (const std::u16string line : {u"Watch The Day After Tomorrow", u"book a room for the night"}) {
    const auto intent = parseLine(line);
    EXPECT_FALSE(intent.when) << toUtf8(line);
    EXPECT_EQ(intent.title, line);
  }
  EXPECT_EQ(parseLine(u"watch the day after tomorrow").when, OptionalTaskWhen(onDay(plusDays(kWednesday, 2))));
}

TEST(DatePhrases, SomedayAndOneDayPlanForSomeday) {
  // "One Day" matches whatever its case, and the someday token carries no slot.
  for (const std::u16string line : {u"Learn piano someday", u"Learn piano One Day"}) {
    const auto intent = parseLine(line);
    EXPECT_EQ(intent.when, OptionalTaskWhen(TaskWhenSomeday{})) << toUtf8(line);
    EXPECT_EQ(intent.title, u"Learn piano");
    EXPECT_FALSE(intent.tokens.at(0).slot);
  }
}

TEST(DatePhrases, AWeekStepAcrossADaylightSavingChangeKeepsMidnight) {
  // Central European time: summer time begins on 29 March 2026 at 01:00 UTC.
  const ChronoZone berlin([](sys_seconds instant) {
    return instant >= sys_days{2026y / March / 29} + 1h && instant < sys_days{2026y / October / 25} + 1h ? 120 : 60;
  });
  const TaskNaturalLanguageParser parser(ChronoParser(), berlin);
  // Friday 27 March 2026, 09:00 local.
  const auto intent = parser.parse(u"Report Friday", contextAt(at(2026y / March / 27, 8h)));
  // A bare "Friday" on a Friday steps a week to 3 April. The step crosses the 29 March change and
  // must still land on that local day.
  EXPECT_EQ(intent.when, OptionalTaskWhen(onDay(2026y / April / 3)));
}

}  // namespace
}  // namespace velmo::testing
