// Each parser alone, without refiners, against the reference Wednesday
// 10 January 2024 14:30 unless a case says otherwise.
#include "chrono_test_support.h"
#include "parsers.h"

namespace velmo::chrono_detail::testing {
namespace {

using Factory = std::shared_ptr<const Parser> (*)();
using Certain = std::vector<Component>;

// One row of the OneResult table: the parser factory, the input, and what its single result must
// be. The reference stays at Wednesday 14:30 unless a row gives its own.
struct ParserCase {
  Factory parser;
  std::u16string text;
  std::u16string matched;  // the one result's text
  ChronoDateTime date;
  Certain certain;  // the components the result states, in any order
  ChronoDateTime reference = wednesday1430();
};

// gtest uses this to label each parameter, so a failing row shows its input as UTF-8 text instead
// of a byte dump.
void PrintTo(const ParserCase& c, std::ostream* out) { *out << utf8(c.text); }

// Sorts a copy taken by value, so a parser may report its certain components in any order; both
// sides of the comparison pass through here.
Certain sorted(Certain components) {
  std::sort(components.begin(), components.end());
  return components;
}

class OneResult : public ::testing::TestWithParam<ParserCase> {};

// Runs the parser with no refiners and demands exactly one result. Text and date are compared as
// UTF-8 and ISO strings, so a mismatch prints readably.
TEST_P(OneResult, ReadsTheExpression) {
  const ParserCase& c = GetParam();
  const auto results = parseWith(c.parser(), c.text, c.reference);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(utf8(results[0].text), utf8(c.matched));
  EXPECT_EQ(isoText(results[0].date()), isoText(c.date));
  // Only the components the parser states as certain are compared, not those it merely implies
  // from the reference.
  EXPECT_EQ(sorted(results[0].start.getCertainComponents()), sorted(c.certain));
}

// Calendar date alone, stated when a phrase fixes the day but takes its time from the reference.
const Certain kDate{Component::day, Component::month, Component::year};
// Every field down to millisecond and meridiem, stated when a phrase pins an exact instant, such
// as "now" or "2 hours ago".
const Certain kDateAndTime{Component::day,    Component::month,  Component::year,        Component::hour,
                           Component::minute, Component::second, Component::millisecond, Component::meridiem};
// Weekday only: weekday phrases state the weekday, and their day, month and year remain implied.
const Certain kWeekday{Component::weekday};

// Times come from the reference unless the word sets them: "today" keeps 14:30 and "tonight" is
// 22:00. With reference 14:30, "last night" is 00:00 on the 9th and "midnight" is 00:00 on the
// 11th; with reference 05:00 or 01:30, both fall at 00:00 on the 10th. "end of month" from 10
// February 2024 lands on the 29th, a leap day. "eow" from Wednesday or from Friday 09:00 is Friday
// 12 January at 17:00. With runs of spaces, "day after tomorrow" still matches but states nothing,
// which leaves noon on the reference day.
INSTANTIATE_TEST_SUITE_P(
    Casual, OneResult,
    ::testing::Values(
        ParserCase{makeENCasualDateParser, u"now", u"now", at(2024, 1, 10, 14, 30), kDateAndTime},
        ParserCase{makeENCasualDateParser, u"today", u"today", at(2024, 1, 10, 14, 30), kDate},
        ParserCase{makeENCasualDateParser, u"Tomorrow", u"Tomorrow", at(2024, 1, 11, 14, 30), kDate},
        ParserCase{makeENCasualDateParser, u"tmrw", u"tmrw", at(2024, 1, 11, 14, 30), kDate},
        ParserCase{makeENCasualDateParser, u"yesterday", u"yesterday", at(2024, 1, 9, 14, 30), kDate},
        ParserCase{makeENCasualDateParser, u"overmorrow", u"overmorrow", at(2024, 1, 12, 14, 30), kDate},
        ParserCase{makeENCasualDateParser, u"day after tomorrow", u"day after tomorrow", at(2024, 1, 12, 14, 30), kDate},
        ParserCase{makeENCasualDateParser, u"day   after   tomorrow", u"day   after   tomorrow", at(2024, 1, 10, 12), {}},
        ParserCase{makeENCasualDateParser, u"tonight", u"tonight", at(2024, 1, 10, 22), kDate},
        ParserCase{makeENCasualDateParser, u"last night", u"last night", at(2024, 1, 9, 0), kDate},
        ParserCase{makeENCasualDateParser, u"last night", u"last night", at(2024, 1, 10, 0), kDate, at(2024, 1, 10, 5)},
        ParserCase{makeENCasualTimeParser, u"this morning", u"this morning", at(2024, 1, 10, 6), {}},
        ParserCase{makeENCasualTimeParser, u"night", u"night", at(2024, 1, 10, 20), {}},
        ParserCase{makeENCasualTimeParser, u"noon", u"noon", at(2024, 1, 10, 12), {Component::hour}},
        ParserCase{makeENCasualTimeParser, u"midnight", u"midnight", at(2024, 1, 11, 0), {Component::hour}},
        ParserCase{makeENCasualTimeParser, u"midnight", u"midnight", at(2024, 1, 10, 0), {Component::hour},
                   at(2024, 1, 10, 1, 30)},
        ParserCase{makeENProductivityIdiomParser, u"EOD", u"EOD", at(2024, 1, 10, 17), kDate},
        ParserCase{makeENProductivityIdiomParser, u"close of business", u"close of business", at(2024, 1, 10, 17), kDate},
        ParserCase{makeENProductivityIdiomParser, u"eom", u"eom", at(2024, 1, 31, 17), kDate},
        ParserCase{makeENProductivityIdiomParser, u"end of month", u"end of month", at(2024, 2, 29, 17), kDate,
                   at(2024, 2, 10, 9)},
        ParserCase{makeENProductivityIdiomParser, u"eow", u"eow", at(2024, 1, 12, 17), kWeekday},
        ParserCase{makeENProductivityIdiomParser, u"eow", u"eow", at(2024, 1, 12, 17), kWeekday, at(2024, 1, 12, 9)}));

TEST(CasualParsers, TagsAndMeridiemFollowTheWord) {
  const auto today = parseWith(makeENCasualDateParser(), u"today");
  // "today" states no meridiem even though the reference, 14:30, is in the afternoon.
  EXPECT_FALSE(today[0].start.get(Component::meridiem).has_value());
  // "today" carries a casual-reference tag beside the parser tag; "overmorrow" on the next line
  // carries only the parser tag.
  EXPECT_EQ(today[0].start.tags(), (Tags{"casualReference/today", "parser/ENCasualDateParser"}));
  EXPECT_EQ(parseWith(makeENCasualDateParser(), u"overmorrow")[0].start.tags(), Tags{"parser/ENCasualDateParser"});
  const auto noon = parseWith(makeENCasualTimeParser(), u"noon");
  EXPECT_EQ(noon[0].start.get(Component::meridiem), 0);
  // A letter straight after the word stops the match, so neither "eod" inside "eodx" nor "tonight"
  // inside "tonightly" gives a partial result.
  EXPECT_TRUE(parseWith(makeENProductivityIdiomParser(), u"eodx").empty());
  EXPECT_TRUE(parseWith(makeENCasualDateParser(), u"tonightly").empty());
}

// "next week" adds seven days, 10 to 17 January, and keeps 14:30. "next quarter" adds three
// months, to 10 April, and states nothing. "last month" states only month and year. "this week"
// goes back to Sunday 7 January at noon, whether the reference is Wednesday 14:30 or that Sunday
// at 09:00. "this month" and "this year" go to the 1st at noon. "this mon" states nothing and
// keeps the reference day. "-3 days" is 7 January and also states the weekday. "half an hour ago"
// is 14:00, and "in 1 day, 2 hours" is 11 January 16:30.
INSTANTIATE_TEST_SUITE_P(
    Relative, OneResult,
    ::testing::Values(
        ParserCase{makeENRelativeDateFormatParser, u"next week", u"next week", at(2024, 1, 17, 14, 30), kDate},
        ParserCase{makeENRelativeDateFormatParser, u"after this week", u"after this week", at(2024, 1, 17, 14, 30), kDate},
        ParserCase{makeENRelativeDateFormatParser, u"last month", u"last month", at(2023, 12, 10, 14, 30),
                   {Component::month, Component::year}},
        ParserCase{makeENRelativeDateFormatParser, u"next year", u"next year", at(2025, 1, 10, 14, 30), {Component::year}},
        ParserCase{makeENRelativeDateFormatParser, u"next quarter", u"next quarter", at(2024, 4, 10, 14, 30), {}},
        ParserCase{makeENRelativeDateFormatParser, u"this week", u"this week", at(2024, 1, 7, 12), {}},
        ParserCase{makeENRelativeDateFormatParser, u"this week", u"this week", at(2024, 1, 7, 12), {}, at(2024, 1, 7, 9)},
        ParserCase{makeENRelativeDateFormatParser, u"this weeks", u"this weeks", at(2024, 1, 7, 12), {}},
        ParserCase{makeENRelativeDateFormatParser, u"this month", u"this month", at(2024, 1, 1, 12),
                   {Component::month, Component::year}},
        ParserCase{makeENRelativeDateFormatParser, u"this year", u"this year", at(2024, 1, 1, 12), {Component::year}},
        ParserCase{makeENRelativeDateFormatParser, u"this mon", u"this mon", at(2024, 1, 10, 12), {}},
        ParserCase{makeENTimeUnitCasualRelativeFormatParser, u"+2 weeks", u"+2 weeks", at(2024, 1, 24, 14, 30), kDate},
        ParserCase{makeENTimeUnitCasualRelativeFormatParser, u"next 2 weeks", u"next 2 weeks", at(2024, 1, 24, 14, 30), kDate},
        ParserCase{makeENTimeUnitCasualRelativeFormatParser, u"-3 days", u"-3 days", at(2024, 1, 7, 14, 30),
                   {Component::day, Component::month, Component::year, Component::weekday}},
        ParserCase{makeENTimeUnitCasualRelativeFormatParser, u"last 3 days", u"last 3 days", at(2024, 1, 7, 14, 30),
                   {Component::day, Component::month, Component::year, Component::weekday}},
        ParserCase{makeENTimeUnitAgoFormatParser, u"2 hours ago", u"2 hours ago", at(2024, 1, 10, 12, 30), kDateAndTime},
        ParserCase{makeENTimeUnitAgoFormatParser, u"half an hour ago", u"half an hour ago", at(2024, 1, 10, 14), kDateAndTime},
        ParserCase{makeENTimeUnitAgoFormatParser, u"3 days before", u"3 days before", at(2024, 1, 7, 14, 30),
                   {Component::day, Component::month, Component::year, Component::weekday}},
        ParserCase{makeENTimeUnitLaterFormatParser, u"3 days from now", u"3 days from now", at(2024, 1, 13, 14, 30),
                   {Component::day, Component::month, Component::year, Component::weekday}},
        ParserCase{makeENTimeUnitLaterFormatParser, u"3 days out", u"3 days out", at(2024, 1, 13, 14, 30),
                   {Component::day, Component::month, Component::year, Component::weekday}},
        ParserCase{makeENTimeUnitLaterFormatParser, u"a week after", u"a week after", at(2024, 1, 17, 14, 30), kDate},
        ParserCase{makeENTimeUnitWithinFormatParser, u"for about 2 hours", u"for about 2 hours", at(2024, 1, 10, 16, 30),
                   kDateAndTime},
        ParserCase{makeENTimeUnitWithinFormatParser, u"2 hrs", u"2 hrs", at(2024, 1, 10, 16, 30), kDateAndTime},
        ParserCase{makeENTimeUnitWithinFormatParser, u"in a couple of days", u"in a couple of days",
                   at(2024, 1, 12, 14, 30), {Component::day, Component::month, Component::year, Component::weekday}},
        ParserCase{makeENTimeUnitWithinFormatParser, u"in 1 day, 2 hours", u"in 1 day, 2 hours",
                   at(2024, 1, 11, 16, 30), kDateAndTime}));

TEST(RelativeParsers, AndIsNoSeparatorBetweenSpans) {
  // A comma continues the span list, so "in 1 day, 2 hours" is one result. "and" ends it, so "3
  // min" starts a second result without the leading "in".
  const auto results = parseWith(makeENTimeUnitWithinFormatParser(), u"in 1 day, 2 hours and 3 min");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].text, u"in 1 day, 2 hours");
  EXPECT_EQ(results[1].text, u"3 min");
}

// Year-less months take the occurrence closest to 10 January 2024: "dec" and "sept." fall back
// into 2023, while "may" moves ahead within 2024. From 20 December 2024, "5 January" is in 2025;
// from 5 January 2025, "20 December" is in 2024. "in March" and "on the 5th of March" match
// without their leading words. Two-digit years 24 and 99 read as 2024 and 1999. 17/05/2024 is read
// day first, while 05/17/24 is read month first. An ISO date with a time also states the zone
// offset as certain.
INSTANTIATE_TEST_SUITE_P(
    CalendarDates, OneResult,
    ::testing::Values(
        ParserCase{makeENMonthNameParser, u"in March", u"March", at(2024, 3, 1), {Component::month}},
        ParserCase{makeENMonthNameParser, u"Dec 2024", u"Dec 2024", at(2024, 12, 1), {Component::month, Component::year}},
        ParserCase{makeENMonthNameParser, u"in dec", u"dec", at(2023, 12, 1), {Component::month}},
        ParserCase{makeENMonthNameParser, u"may", u"may", at(2024, 5, 1), {Component::month}},
        ParserCase{makeENMonthNameParser, u"sept.", u"sept.", at(2023, 9, 1), {Component::month}},  // closest year
        ParserCase{makeENMonthNameLittleEndianParser, u"on the 5th of March", u"5th of March", at(2024, 3, 5),
                   {Component::month, Component::day}},
        ParserCase{makeENMonthNameLittleEndianParser, u"twenty-first of June 2025", u"twenty-first of June 2025",
                   at(2025, 6, 21), kDate},
        ParserCase{makeENMonthNameLittleEndianParser, u"5 January", u"5 January", at(2025, 1, 5),
                   {Component::month, Component::day}, at(2024, 12, 20)},
        ParserCase{makeENMonthNameMiddleEndianParser, u"March 5, 2024", u"March 5, 2024", at(2024, 3, 5), kDate},
        ParserCase{makeENMonthNameMiddleEndianParser, u"Mar 5th", u"Mar 5th", at(2024, 3, 5),
                   {Component::month, Component::day}},
        ParserCase{makeENMonthNameLittleEndianParser, u"20 December", u"20 December", at(2024, 12, 20),
                   {Component::month, Component::day}, at(2025, 1, 5)},
        ParserCase{makeENCasualYearMonthDayParser, u"2024/05/17", u"2024/05/17", at(2024, 5, 17), kDate},
        ParserCase{makeENCasualYearMonthDayParser, u"2024.5.17", u"2024.5.17", at(2024, 5, 17), kDate},
        ParserCase{makeENCasualYearMonthDayParser, u"2024 May 17", u"2024 May 17", at(2024, 5, 17), kDate},
        ParserCase{makeSlashDateFormatParser, u"5/17", u"5/17", at(2024, 5, 17), {Component::month, Component::day}},
        ParserCase{makeSlashDateFormatParser, u"05/17/24", u"05/17/24", at(2024, 5, 17), kDate},
        ParserCase{makeSlashDateFormatParser, u"05/17/99", u"05/17/99", at(1999, 5, 17), kDate},
        ParserCase{makeSlashDateFormatParser, u"on 17/05/2024.", u"17/05/2024", at(2024, 5, 17), kDate},
        ParserCase{makeSlashDateFormatParser, u"5.17.2024", u"5.17.2024", at(2024, 5, 17), kDate},
        ParserCase{makeENSlashMonthFormatParser, u"05/2024", u"05/2024", at(2024, 5, 1), {Component::month, Component::year}},
        ParserCase{makeISOFormatParser, u"2024-01-10", u"2024-01-10", at(2024, 1, 10), kDate},
        ParserCase{makeISOFormatParser, u"2024-01-10T10:30", u"2024-01-10T10:30", at(2024, 1, 10, 10, 30),
                   {Component::year, Component::month, Component::day, Component::hour, Component::minute,
                    Component::timezoneOffset}}));

TEST(CalendarDateParsers, RangesYearsAndRefusals) {
  // A day range sharing one month name gives one result whose end is 7 March; the middle-endian
  // form with "to" does the same.
  const auto range = parseWith(makeENMonthNameLittleEndianParser(), u"5-7 March");
  ASSERT_EQ(range.size(), 1u);
  EXPECT_EQ(range[0].end->date(), at(2024, 3, 7));
  const auto middleRange = parseWith(makeENMonthNameMiddleEndianParser(), u"March 5 to 7");
  ASSERT_EQ(middleRange.size(), 1u);
  EXPECT_EQ(middleRange[0].end->date(), at(2024, 3, 7));

  // Standing alone, these are refused here, though "in dec" and "Dec 2024" are accepted above; a
  // month followed by a day is not matched by this parser.
  for (const auto* text : {u"Dec", u"jan", u"december 5"}) EXPECT_TRUE(parseWith(makeENMonthNameParser(), text).empty());
  // A number followed by pm or a colon reads as a time, so the parser declines instead of taking 5
  // as the day.
  for (const auto* text : {u"March 5pm", u"March 5:30"}) {
    EXPECT_TRUE(parseWith(makeENMonthNameMiddleEndianParser(), text).empty()) << utf8(text);
  }
  // Month 13 makes the whole year-month-day match fail.
  EXPECT_TRUE(parseWith(makeENCasualYearMonthDayParser(), u"2024/13/01").empty());
  // Two dotted or dashed numbers without a year, three-part versions, a three-digit first number
  // and 13/13 are all refused, while 5/17 and 5.17.2024 above are accepted.
  for (const auto* text : {u"5.17", u"5-17", u"1.2.3", u"release 1.2", u"123/4", u"13/13"}) {
    EXPECT_TRUE(parseWith(makeSlashDateFormatParser(), text).empty()) << utf8(text);
  }
}

TEST(CalendarDateParsers, DayAboveThirtyOneResumesBehindTheNumber) {
  // "45 March" is refused; scanning resumes behind "45", where "5 March"
  // would start inside the number and so is not found either.
  EXPECT_TRUE(parseWith(makeENMonthNameLittleEndianParser(), u"45 March").empty());
  // The later date is still found from its own first digit, so one refusal does not end the scan.
  const auto later = parseWith(makeENMonthNameLittleEndianParser(), u"45 March or 6 March");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].text, u"6 March");
}

TEST(CalendarDateParsers, IsoZonesAndFractions) {
  // Offsets are in minutes: +05:30 gives 5*60 + 30 = 330.
  const auto zoned = parseWith(makeISOFormatParser(), u"2024-01-10T10:30:15.250+05:30");
  ASSERT_EQ(zoned.size(), 1u);
  EXPECT_EQ(zoned[0].start.get(Component::timezoneOffset), 330);
  EXPECT_EQ(zoned[0].start.get(Component::millisecond), 250);
  EXPECT_EQ(parseWith(makeISOFormatParser(), u"2024-01-10T10:30-03:30")[0].start.get(Component::timezoneOffset), -210);
  // The sign applies to the minutes even when the hours are zero, giving -30 rather than +30.
  EXPECT_EQ(parseWith(makeISOFormatParser(), u"2024-01-10T10:30-00:30")[0].start.get(Component::timezoneOffset), -30);
  EXPECT_EQ(parseWith(makeISOFormatParser(), u"2024-01-10T10:30:15.5Z")[0].start.get(Component::millisecond), 5);
}

// From Wednesday 10 January: "friday" is the 12th, "monday" the 8th of the same week, "next
// monday" the 15th, "next sunday" the 21st, "last wednesday" the 3rd and "past friday" the 5th.
// "this weekend" is Saturday the 13th, "next weekend" Saturday the 20th and "last weekend" Sunday
// the 7th. "weekday" is Thursday the 11th. From Friday the 12th, "next weekday" is Monday the
// 15th. From Saturday the 13th, "weekday" is Monday the 15th and "last weekday" is Friday the
// 12th. "call (Friday)" keeps the opening parenthesis, but a bare "(Friday)" at the start loses
// it.
INSTANTIATE_TEST_SUITE_P(
    Weekdays, OneResult,
    ::testing::Values(
        ParserCase{makeENWeekdayParser, u"friday", u"friday", at(2024, 1, 12), kWeekday},
        ParserCase{makeENWeekdayParser, u"Fri.", u"Fri.", at(2024, 1, 12), kWeekday},
        ParserCase{makeENWeekdayParser, u"past friday", u"past friday", at(2024, 1, 5), kWeekday},
        ParserCase{makeENWeekdayParser, u"friday of next week", u"friday of next week", at(2024, 1, 19), kWeekday},
        ParserCase{makeENWeekdayParser, u"friday next week", u"friday next week", at(2024, 1, 19), kWeekday},
        ParserCase{makeENWeekdayParser, u"monday", u"monday", at(2024, 1, 8), kWeekday},
        ParserCase{makeENWeekdayParser, u"next monday", u"next monday", at(2024, 1, 15), kWeekday},
        ParserCase{makeENWeekdayParser, u"next sunday", u"next sunday", at(2024, 1, 21), kWeekday},
        ParserCase{makeENWeekdayParser, u"last wednesday", u"last wednesday", at(2024, 1, 3), kWeekday},
        ParserCase{makeENWeekdayParser, u"on Friday, 9am", u"on Friday,", at(2024, 1, 12), kWeekday},
        ParserCase{makeENWeekdayParser, u"call (Friday)", u"(Friday)", at(2024, 1, 12), kWeekday},
        ParserCase{makeENWeekdayParser, u"(Friday)", u"Friday)", at(2024, 1, 12), kWeekday},
        ParserCase{makeENWeekdayParser, u"thurs.", u"thurs.", at(2024, 1, 11), kWeekday},
        ParserCase{makeENWeekdayParser, u"this weekend", u"this weekend", at(2024, 1, 13), kWeekday},
        ParserCase{makeENWeekdayParser, u"last weekend", u"last weekend", at(2024, 1, 7), kWeekday},
        ParserCase{makeENWeekdayParser, u"next weekend", u"next weekend", at(2024, 1, 20), kWeekday},
        ParserCase{makeENWeekdayParser, u"weekday", u"weekday", at(2024, 1, 11), kWeekday},
        ParserCase{makeENWeekdayParser, u"last weekday", u"last weekday", at(2024, 1, 9), kWeekday},
        ParserCase{makeENWeekdayParser, u"next weekday", u"next weekday", at(2024, 1, 18), kWeekday},
        ParserCase{makeENWeekdayParser, u"next weekday", u"next weekday", at(2024, 1, 15), kWeekday, at(2024, 1, 12, 9)},
        ParserCase{makeENWeekdayParser, u"last weekday", u"last weekday", at(2024, 1, 11), kWeekday, at(2024, 1, 12, 9)},
        ParserCase{makeENWeekdayParser, u"weekday", u"weekday", at(2024, 1, 15), kWeekday, at(2024, 1, 13, 9)},
        ParserCase{makeENWeekdayParser, u"last weekday", u"last weekday", at(2024, 1, 12), kWeekday, at(2024, 1, 13, 9)}));

TEST(WeekdayParser, NeedsTheWholeWord) {
  // A trailing letter, even a plural s, makes the word fail.
  for (const auto* text : {u"fridays", u"wednesdayx"}) EXPECT_TRUE(parseWith(makeENWeekdayParser(), text).empty());
}

// One row of the TimeExpressions table. Rows that expect no result leave start and end unset, and
// a set end demands a range.
struct TimeCase {
  std::u16string text;
  std::u16string matched;  // empty: no result
  ChronoDateTime start{};
  std::optional<ChronoDateTime> end{};
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << utf8(c.text); }

class TimeExpressions : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeExpressions, ReadTimesAndRanges) {
  const TimeCase& c = GetParam();
  // Reference 08:00 lies after times such as "at 5" and "12am", which in these rows still land on
  // 10 January; only range ends move to the next day.
  const auto results = parseWith(makeENTimeExpressionParser(), c.text, at(2024, 1, 10, 8, 0));
  if (c.matched.empty()) {
    // The streamed result is built only when the expectation fails, and that is exactly when
    // results has an element to print.
    EXPECT_TRUE(results.empty()) << results[0].toString();
    return;
  }
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(utf8(results[0].text), utf8(c.matched));
  EXPECT_EQ(isoText(results[0].date()), isoText(c.start));
  // Whether there is a range must agree both ways; the end dates are compared only when both
  // exist.
  EXPECT_EQ(results[0].end.has_value(), c.end.has_value());
  if (c.end && results[0].end) {
    EXPECT_EQ(isoText(results[0].end->date()), isoText(*c.end));
  }
}

// A lone "5" is refused while "10" and "at 5" are accepted; "13pm", "10a", "at 10.3", "25:00" and
// "10:60" are refused. Four digits need am or pm: "930am" and "1030am" pass, "1030" does not. In
// "9 to 5pm" the pm reaches the start, giving 21:00, and an end not after its start rolls to the
// next day, giving 17:00 on the 11th. In "8pm - 10" the end is 22:00 on the same day. A trailing
// -0500 is left out of the match.
INSTANTIATE_TEST_SUITE_P(
    Times, TimeExpressions,
    ::testing::Values(
        TimeCase{u"at 10", u"at 10", at(2024, 1, 10, 10)}, TimeCase{u"at 5", u"at 5", at(2024, 1, 10, 5)},
        TimeCase{u"5", u""}, TimeCase{u"10", u"10", at(2024, 1, 10, 10)},
        TimeCase{u"meet at 10pm", u"at 10pm", at(2024, 1, 10, 22)}, TimeCase{u"10 p.m.", u"10 p.m.", at(2024, 1, 10, 22)},
        TimeCase{u"12am", u"12am", at(2024, 1, 10, 0)}, TimeCase{u"12pm", u"12pm", at(2024, 1, 10, 12)},
        TimeCase{u"13:00", u"13:00", at(2024, 1, 10, 13)}, TimeCase{u"13pm", u""},
        TimeCase{u"9.30am", u"9.30am", at(2024, 1, 10, 9, 30)}, TimeCase{u"930am", u"930am", at(2024, 1, 10, 9, 30)},
        TimeCase{u"09:30", u"09:30", at(2024, 1, 10, 9, 30)}, TimeCase{u"at 1030", u""}, TimeCase{u"1030", u""},
        TimeCase{u"1030am", u"1030am", at(2024, 1, 10, 10, 30)}, TimeCase{u"10a", u""}, TimeCase{u"at 10.3", u""},
        TimeCase{u"at 10.30", u"at 10.30", at(2024, 1, 10, 10, 30)},
        TimeCase{u"10:30:15.250", u"10:30:15.250", at(2024, 1, 10, 10, 30, 15, 250)},
        TimeCase{u"25:00", u""}, TimeCase{u"10:60", u""},
        TimeCase{u"at 10 at night", u"at 10 at night", at(2024, 1, 10, 22)},
        TimeCase{u"at 2 at night", u"at 2 at night", at(2024, 1, 10, 2)},
        TimeCase{u"at 3 in the afternoon", u"at 3 in the afternoon", at(2024, 1, 10, 15)},
        TimeCase{u"at 7 in the morning", u"at 7 in the morning", at(2024, 1, 10, 7)},
        TimeCase{u"at 7 o'clock", u"at 7 o'clock", at(2024, 1, 10, 7)},
        TimeCase{u"10 - 11am", u"10 - 11am", at(2024, 1, 10, 10), at(2024, 1, 10, 11)},
        TimeCase{u"9 to 5pm", u"9 to 5pm", at(2024, 1, 10, 21), at(2024, 1, 11, 17)},
        TimeCase{u"10pm - 1", u"10pm - 1", at(2024, 1, 10, 22), at(2024, 1, 11, 1)},
        TimeCase{u"8pm - 10", u"8pm - 10", at(2024, 1, 10, 20), at(2024, 1, 10, 22)},
        TimeCase{u"11:30 - 12:15", u"11:30 - 12:15", at(2024, 1, 10, 11, 30), at(2024, 1, 10, 12, 15)},
        TimeCase{u"10pm - 12am", u"10pm - 12am", at(2024, 1, 10, 22), at(2024, 1, 11, 0)},
        TimeCase{u"22:00\u201301:00", u"22:00\u201301:00", at(2024, 1, 10, 22), at(2024, 1, 11, 1)},
        TimeCase{u"at 10-12", u"at 10-12", at(2024, 1, 10, 10), at(2024, 1, 10, 12)},
        TimeCase{u"at 1230 - 1330", u""},
        TimeCase{u"at 10.30 - 11.30", u"at 10.30 - 11.30", at(2024, 1, 10, 10, 30), at(2024, 1, 10, 11, 30)},
        TimeCase{u"10:00 -0500", u"10:00", at(2024, 1, 10, 10)}));

TEST(TimeExpressions, RefusedRangesAndSlashesLeaveOnlyBareNumbers) {
  // The tail number found after each refusal is digits only; the general
  // filter removes it in the full parser.
  for (const auto* text : {u"10-12", u"2022-12", u"10/12"}) {
    const auto results = parseWith(makeENTimeExpressionParser(), text, at(2024, 1, 10, 8, 0));
    ASSERT_EQ(results.size(), 1u) << utf8(text);
    // The surviving result is the second number; neither the first number nor the joined form is
    // kept.
    EXPECT_EQ(results[0].text, u"12");
    EXPECT_FALSE(results[0].end.has_value());
  }
}

TEST(TimeExpressions, RangeEndPastMidnightOnTheLastDayOfAMonthIsTheFirstOfTheNext) {
  // From 31 January, an end past midnight rolls over the month end to 1 February 01:00, which must
  // also pass isValidDate.
  const auto results = parseWith(makeENTimeExpressionParser(), u"10pm - 1am", at(2024, 1, 31, 8, 0));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].end->date(), at(2024, 2, 1, 1));
  EXPECT_TRUE(results[0].end->isValidDate());
}

}  // namespace
}  // namespace velmo::chrono_detail::testing
