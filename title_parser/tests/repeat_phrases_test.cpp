/*
 * Checks how repeat phrases become a recurrence rule, with its frequency, interval, weekdays,
 * first day and reminder, and the one span the phrase covers. Lines are parsed with the default
 * test context. Without a stated start, each rule is expected to begin on kWednesday. The cases
 * cover "every" phrases and repeat words, bare words inside a title, several phrases in one line,
 * date phrases in and around the phrase, and a count too large to hold.
 */
#include <gtest/gtest.h>

#include "title_parser_test_support.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo::testing {
namespace {

using Frequency = TaskRecurrenceFrequency;

// Weekdays are numbered 1 for Monday to 7 for Sunday, as the weekday and weekend cases show.
struct RepeatCase {
  std::u16string line;
  Frequency frequency;
  std::int64_t interval;
  std::vector<int> days;
  std::u16string span;
};

TEST(RepeatPhrases, EveryPhrasesAndRepeatWordsGiveTheirRule) {
  // Weekday lists come out sorted and without duplicates, so "Thurs and tues" gives {2, 4}. Short
  // names and letter case do not matter, and a count of 0 is kept as interval 0.
  for (const RepeatCase& c : std::vector<RepeatCase>{
           {u"Sync every other week", Frequency::weekly, 2, {}, u"every other week"},
           {u"Sync every 3 months", Frequency::monthly, 3, {}, u"every 3 months"},
           {u"Sync biweekly", Frequency::weekly, 2, {}, u"biweekly"},
           {u"Sync annually", Frequency::yearly, 1, {}, u"annually"},
           {u"Sync every day", Frequency::daily, 1, {}, u"every day"},
           {u"Sync every weekday", Frequency::weekly, 1, {1, 2, 3, 4, 5}, u"every weekday"},
           {u"Sync every weekend", Frequency::weekly, 1, {6, 7}, u"every weekend"},
           {u"Sync on weekends please", Frequency::weekly, 1, {6, 7}, u"on weekends"},
           {u"Gym every Mon, Wed and Fri", Frequency::weekly, 1, {1, 3, 5}, u"every Mon, Wed and Fri"},
           {u"Gym every Friday and friday", Frequency::weekly, 1, {5}, u"every Friday and friday"},
           {u"Gym every Thurs and tues", Frequency::weekly, 1, {2, 4}, u"every Thurs and tues"},
           {u"Run daily on Monday", Frequency::daily, 1, {1}, u"daily on Monday"},
           {u"Review notes weekly", Frequency::weekly, 1, {}, u"weekly"},
           {u"Sync every 0 days", Frequency::daily, 0, {}, u"every 0 days"},
       }) {
    SCOPED_TRACE(toUtf8(c.line));
    const auto intent = parseLine(c.line);
    ASSERT_TRUE(intent.recurrenceRule);
    EXPECT_EQ(intent.recurrenceRule->frequency, c.frequency);
    EXPECT_EQ(intent.recurrenceRule->interval, c.interval);
    EXPECT_EQ(intent.recurrenceRule->daysOfWeek, c.days);
    EXPECT_EQ(intent.recurrenceRule->startOn, kWednesday);
    EXPECT_EQ(tokenTexts(intent), std::vector<std::u16string>{c.span});
  }
}

// A bare repeat word before ordinary words stays in the title. It counts at the end of the line or
// before a time, an "on" weekday or a "starting" date.
TEST(RepeatPhrases, ABareWordCountsOnlyAtTheEndOrBeforeWhatMayFollowIt) {
  for (const std::u16string line :
       {u"Weekly review notes", u"Daily standup notes", u"Plan weekdays off", u"Write weekends journal"}) {
    EXPECT_FALSE(parseLine(line).recurrenceRule) << toUtf8(line);
  }
  for (const std::u16string line :
       {u"standup daily at 9am", u"standup weekly on Monday", u"plan weekdays starting tomorrow", u"run weekends"}) {
    EXPECT_TRUE(parseLine(line).recurrenceRule) << toUtf8(line);
  }
}

TEST(RepeatPhrases, OnlyTheFirstPhraseCounts) {
  // Only "every Monday" is taken; the later "every week" is left in the title as plain words.
  const auto intent = parseLine(u"Stretch every Monday every week");
  ASSERT_TRUE(intent.recurrenceRule);
  EXPECT_EQ(intent.recurrenceRule->daysOfWeek, std::vector<int>{1});
  EXPECT_EQ(intent.title, u"Stretch every week");
}

TEST(RepeatPhrases, DatePhrasesGiveTheReminderAndTheFirstDay) {
  // A time inside the phrase joins its span and becomes the reminder.
  const auto monday = parseLine(u"Standup every Monday at 9am");
  ASSERT_TRUE(monday.recurrenceRule);
  EXPECT_EQ(monday.recurrenceRule->reminderTime, 9h);
  EXPECT_EQ(monday.recurrenceRule->startOn, kWednesday);
  EXPECT_FALSE(monday.when);
  EXPECT_EQ(monday.reminderTime, 9h);
  EXPECT_EQ(monday.title, u"Standup");
  ASSERT_EQ(monday.tokens.size(), 1u);
  EXPECT_EQ(monday.tokens[0].text, u"every Monday at 9am");
  // The token carries the same rule as the intent.
  EXPECT_EQ(monday.tokens[0].recurrenceRule, monday.recurrenceRule);

  // A date outside the phrase starts the rule and stays a When.
  const auto starting = parseLine(u"Stretch every day starting tomorrow");
  ASSERT_TRUE(starting.recurrenceRule);
  EXPECT_EQ(starting.recurrenceRule->startOn, plusDays(kWednesday, 1));
  EXPECT_EQ(starting.when, OptionalTaskWhen(onDay(plusDays(kWednesday, 1))));
  EXPECT_EQ(tokenTexts(starting), (std::vector<std::u16string>{u"every day", u"starting tomorrow"}));

  // A time anywhere in the line gives the rule its reminder.
  const auto elsewhere = parseLine(u"Water plants weekly at 7pm");
  ASSERT_TRUE(elsewhere.recurrenceRule);
  EXPECT_EQ(elsewhere.recurrenceRule->reminderTime, 19h);
}

TEST(RepeatPhrases, ACountTooLongForTheRuleIsNoRepeatPhrase) {
  // The count is far beyond any 64-bit integer, so the whole phrase is rejected.
  const std::u16string line = u"Sync every 99999999999999999999999 days";
  const auto intent = parseLine(line);
  EXPECT_FALSE(intent.recurrenceRule);
}

}  // namespace
}  // namespace velmo::testing
