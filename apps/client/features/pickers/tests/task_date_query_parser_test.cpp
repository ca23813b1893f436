/*
 * Tests kTaskDateQueryParser, which reads free text into a day, an optional time slot, labels, and
 * someday or clear markers. A parameterized table covers relative words, weekday names, offsets
 * with units, bare day numbers, month/day and ISO forms, month names, and text that is invalid,
 * overflows or is too long. Further tests cover someday and clear words, counting days across a
 * daylight-saving change, listing a weekday's occurrences in a month, and the static label
 * formatters.
 */
#include "velmo/pickers/task_date_query_parser.h"

#include <gtest/gtest.h>

#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;

// 9 March 2026 is a Monday.
constexpr CalendarDay kMonday = 2026y / March / 9;

// One table row. A missing date means the parse must fail, and the slot defaults to none.
struct QueryCase {
  std::u16string query;
  CalendarDay today;
  std::optional<CalendarDay> date;
  std::optional<TaskWhenSlot> slot = std::nullopt;
};

class DateQueryTable : public ::testing::TestWithParam<QueryCase> {};

TEST_P(DateQueryTable, ReadsTheDayAndSlot) {
  const QueryCase& c = GetParam();
  const auto result = kTaskDateQueryParser.parse(c.query, c.today);
  // For a row expected to fail, only the failure is checked.
  if (!c.date) {
    EXPECT_FALSE(result.has_value());
    return;
  }
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->date, c.date);
  EXPECT_EQ(result->slot, c.slot);
}

// Sample cases: "mon" on a Monday is today and "next mon" a week later, while "next fri" is this
// week's Friday 13. "weekend" on Sunday 15 jumps to Saturday 21. "in 1m" from 31 January clamps to
// 28 February. "15" on 20 March has passed, so it gives 15 April. "31" on 2 April skips April,
// which has no 31st, and gives 31 May. "5th" on 6 December rolls into January 2027.
INSTANTIATE_TEST_SUITE_P(
    Queries, DateQueryTable,
    ::testing::Values(
        QueryCase{u"  Tomorrow   EVENING ", kMonday, 2026y / March / 10, TaskWhenSlot::evening},
        QueryCase{u"tonight", kMonday, kMonday, TaskWhenSlot::evening},
        QueryCase{u"this afternoon", kMonday, kMonday, TaskWhenSlot::afternoon},
        QueryCase{u"evening", kMonday, kMonday, TaskWhenSlot::evening},
        QueryCase{u"morning next week", 2026y / March / 11, 2026y / March / 16, TaskWhenSlot::morning},
        QueryCase{u"next week", kMonday, 2026y / March / 16},
        QueryCase{u"next mon", kMonday, 2026y / March / 16},
        QueryCase{u"mon", kMonday, kMonday},
        QueryCase{u"next fri", kMonday, 2026y / March / 13},
        QueryCase{u"weekend", 2026y / March / 14, 2026y / March / 14},
        QueryCase{u"weekend", 2026y / March / 15, 2026y / March / 21},
        QueryCase{u"eow", 2026y / March / 14, 2026y / March / 20},
        QueryCase{u"eom", kMonday, 2026y / March / 31},
        QueryCase{u"end of month", 2026y / February / 3, 2026y / February / 28},
        QueryCase{u"in 1m", 2026y / January / 31, 2026y / February / 28},
        QueryCase{u"+2w", kMonday, 2026y / March / 23},
        QueryCase{u"3d", kMonday, 2026y / March / 12},
        QueryCase{u"in 3 days", kMonday, 2026y / March / 12},
        QueryCase{u"15", 2026y / March / 20, 2026y / April / 15},
        QueryCase{u"31", 2026y / April / 2, 2026y / May / 31},
        QueryCase{u"0", kMonday, std::nullopt},
        QueryCase{u"32", kMonday, std::nullopt},
        QueryCase{u"3/15", 2026y / March / 20, 2027y / March / 15},
        QueryCase{u"3/15/27", kMonday, 2027y / March / 15},
        QueryCase{u"2/29", 2027y / March / 1, std::nullopt},
        QueryCase{u"2/30", kMonday, std::nullopt},
        QueryCase{u"2026-02-30", kMonday, std::nullopt},
        QueryCase{u"2020-02-29", kMonday, 2020y / February / 29},
        QueryCase{u"feb 30", kMonday, std::nullopt},
        QueryCase{u"march 15, 2020", kMonday, 2020y / March / 15},
        QueryCase{u"march 15", 2026y / March / 20, 2027y / March / 15},
        QueryCase{u"15th mar 2027", kMonday, 2027y / March / 15},
        QueryCase{u"5th", 2026y / March / 6, 2026y / April / 5},
        QueryCase{u"5th", 2026y / December / 6, 2027y / January / 5},
        QueryCase{u"due friday", kMonday, 2026y / March / 13},
        // Numbers that do not fit and dates past the calendar's years answer nothing.
        QueryCase{u"in 1234567890123456789012345 days", kMonday, std::nullopt},
        QueryCase{u"9223372036854775807w", kMonday, std::nullopt},
        QueryCase{u"99999999 days", kMonday, std::nullopt},
        QueryCase{u"9999999999m", kMonday, std::nullopt},
        QueryCase{u"march 15, 9999", kMonday, 9999y / March / 15},
        QueryCase{u"gibberish words", kMonday, std::nullopt},
        QueryCase{std::u16string(300, u' ') + u"tomorrow" + std::u16string(300, u' '), kMonday, 2026y / March / 10},
        QueryCase{u"tomorrow " + std::u16string(300, u'x'), kMonday, std::nullopt},
        QueryCase{u"   ", kMonday, std::nullopt}));

// Someday carries no date or relative label, and each clear word gives an empty label.
TEST(TaskDateQueryParser, SomedayAndClearCarryNoDate) {
  const auto someday = kTaskDateQueryParser.parse(u"Someday", kMonday);
  ASSERT_TRUE(someday);
  EXPECT_TRUE(someday->isSomeday);
  EXPECT_FALSE(someday->date);
  EXPECT_FALSE(someday->relativeLabel);
  for (const char16_t* word : {u"none", u"clear", u"anytime", u"remove"}) {
    const auto clear = kTaskDateQueryParser.parse(word, kMonday);
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->isClear);
    EXPECT_TRUE(clear->label.empty());
  }
}

// Weeks are counted in calendar days, so the night the clocks go back in
// Central Europe does not pull "in 2 weeks" onto the day before.
TEST(TaskDateQueryParser, WeeksAcrossADaylightSavingChangeStayWhole) {
  // Results are kept outside the inner scope so parsing runs under the Berlin zone while the
  // checks run after the guard ends.
  std::optional<ParsedDateQueryResult> result;
  std::optional<ParsedDateQueryResult> relative;
  {
    const testing::TimeZoneGuard berlin(testing::kBerlin);
    result = kTaskDateQueryParser.parse(u"in 2 weeks", 2026y / October / 20);
    // A month-name date gets the same day-count label as the offset.
    relative = kTaskDateQueryParser.parse(u"nov 3", 2026y / October / 20);
  }
  ASSERT_TRUE(result);
  // 20 October plus 14 calendar days is 3 November, across the 25 October change.
  EXPECT_EQ(result->date, CalendarDay{2026y / November / 3});
  EXPECT_EQ(result->relativeLabel, "In 14 days");
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->relativeLabel, "In 14 days");
}

TEST(TaskDateQueryParser, WeekdayOccurrencesFillTheMonthOrTheNext) {
  // 31 March 2026 is the month's last Tuesday.
  const auto lastTuesday = kTaskDateQueryParser.parseWeekdayOccurrences(u"Tue", 2026y / March / 31);
  ASSERT_TRUE(lastTuesday);
  ASSERT_EQ(lastTuesday->size(), 1u);
  // Only the last Tuesday of March is left, so one occurrence is listed, labelled "Today".
  EXPECT_EQ(lastTuesday->front().date, CalendarDay{2026y / March / 31});
  EXPECT_EQ(lastTuesday->front().relativeLabel, "Today");

  // The last Tuesday of April, the 28th, has passed on the 29th, so May's four Tuesdays are
  // listed.
  const auto nextMonth = kTaskDateQueryParser.parseWeekdayOccurrences(u"tuesday", 2026y / April / 29);
  ASSERT_TRUE(nextMonth);
  std::vector<CalendarDay> dates;
  for (const auto& result : *nextMonth) dates.push_back(*result.date);
  EXPECT_EQ(dates, (std::vector<CalendarDay>{2026y / May / 5, 2026y / May / 12, 2026y / May / 19, 2026y / May / 26}));

  // The "tues" abbreviation and a "next" prefix are not accepted here.
  EXPECT_FALSE(kTaskDateQueryParser.parseWeekdayOccurrences(u"tues", kMonday));
  EXPECT_FALSE(kTaskDateQueryParser.parseWeekdayOccurrences(u"next tue", kMonday));
}

TEST(TaskDateQueryParser, Labels) {
  EXPECT_EQ(TaskDateQueryParser::formatDate(kMonday), "Monday, March 9, 2026");
  // The year is left out when the date falls in the year of the second argument and added
  // otherwise.
  EXPECT_EQ(TaskDateQueryParser::formatCompactDate(kMonday, 2026y / January / 1), "Mon, Mar 9");
  EXPECT_EQ(TaskDateQueryParser::formatCompactDate(2027y / January / 5, kMonday), "Tue, Jan 5, 2027");
  EXPECT_EQ(TaskDateQueryParser::formatDayMonthYear(kMonday), "9 March, 2026");
  const std::vector<std::pair<CalendarDay, std::string>> relative{{kMonday, "Today"},
                                                                  {2026y / March / 10, "Tomorrow"},
                                                                  {2026y / March / 8, "Yesterday"},
                                                                  {2026y / March / 14, "In 5 days"},
                                                                  {2026y / March / 6, "3 days ago"}};
  // Labels name today, tomorrow and yesterday, and otherwise count days forward or back.
  for (const auto& [date, label] : relative) EXPECT_EQ(TaskDateQueryParser::relativeLabel(date, kMonday), label);
}

}  // namespace
}  // namespace velmo
