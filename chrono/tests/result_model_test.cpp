// Parsing components, results and the date calculations they rely on.
#include "chrono_test_support.h"
#include <cmath>

#include "date_calculations.h"

namespace velmo::chrono_detail::testing {
namespace {

// With nothing assigned, date() takes the reference's day but implies hour 12 rather than the
// reference's 09:30, and implied values never count as certain.
TEST(ParsingComponents, FreshSetImpliesReferenceDayAtNoon) {
  const ParsingComponents components(referenceAt(at(2026, 12, 15, 9, 30)));
  EXPECT_EQ(components.date(), at(2026, 12, 15, 12, 0));
  EXPECT_TRUE(components.getCertainComponents().empty());
}

TEST(ParsingComponents, ImplyNeverOverridesKnownAndAssignMakesCertain) {
  // The hour passed to the constructor is known, not implied, so the later imply(hour, 9) leaves
  // 7.9 in place and get() reads it back as 7.
  ParsingComponents components(referenceAt(wednesday1430()), {{Component::hour, 7.9}});
  components.imply(Component::hour, 9).assign(Component::minute, 15);
  EXPECT_EQ(components.get(Component::hour), 7);  // fractional values truncate
  EXPECT_TRUE(components.isCertain(Component::minute));
  EXPECT_EQ(components.getCertainComponents(), (std::vector{Component::hour, Component::minute}));
  components.remove(Component::hour);
  EXPECT_FALSE(components.get(Component::hour).has_value());
}

// A clone keeps assigned values and their certainty but starts with no tags, so tags do not travel
// with copies.
TEST(ParsingComponents, CloneCopiesValuesButNotTags) {
  ParsingComponents components(referenceAt(wednesday1430()));
  components.assign(Component::day, 3).addTag("casualReference/today");
  const ParsingComponents copy = components.clone();
  EXPECT_TRUE(copy.isCertain(Component::day));
  EXPECT_TRUE(copy.tags().empty());
}

// Worked case: 17:00 at offset -480 is 01:00 UTC on 11 January, which the +60 local zone shows as
// 02:00; once the stated offset equals the local one, no shift happens and 17:00 stays.
TEST(ParsingComponents, StatedZoneConvertsIntoLocalTime) {
  const ChronoZone plusOne = ChronoZone::fixed(60);
  ParsingComponents components(ReferenceWithTimezone{wednesday1430(), std::nullopt, &plusOne});
  components.assign(Component::hour, 17).assign(Component::timezoneOffset, -480);
  EXPECT_EQ(components.date(), at(2024, 1, 11, 2, 0));
  components.assign(Component::timezoneOffset, 60);  // the local zone's own offset
  EXPECT_EQ(components.date(), at(2024, 1, 10, 17, 0));
}

// Day and month are checked against the reference's year, 2024, so 29 February passes while 31
// April and 31 February, which a calendar would roll forward, fail.
TEST(ParsingComponents, DaysTheCalendarMovesAreInvalid) {
  ParsingComponents components(referenceAt(wednesday1430()));
  components.assign(Component::month, 4).assign(Component::day, 31);
  EXPECT_FALSE(components.isValidDate());
  components.assign(Component::month, 2).assign(Component::day, 29);
  EXPECT_TRUE(components.isValidDate());
  components.assign(Component::month, 2).assign(Component::day, 31);
  EXPECT_FALSE(components.isValidDate());
}

TEST(ParsingComponents, RelativeSpanDecidesWhatIsKnown) {
  const ReferenceWithTimezone reference = referenceAt(wednesday1430());
  // One week later lands on the same weekday, so the weekday stays implied (3, as for the
  // Wednesday reference) while day, month and year become certain.
  const auto week = ParsingComponents::createRelativeFromReference(reference, {{"week", 1}});
  EXPECT_TRUE(week.isCertain(Component::day) && week.isCertain(Component::month) && week.isCertain(Component::year));
  EXPECT_FALSE(week.isCertain(Component::weekday));
  EXPECT_EQ(week.get(Component::weekday), 3);

  // A span of days makes the weekday certain too, but leaves the time of day uncertain.
  const auto day = ParsingComponents::createRelativeFromReference(reference, {{"day", 1}});
  EXPECT_TRUE(day.isCertain(Component::weekday));
  EXPECT_FALSE(day.isCertain(Component::hour));

  // Spans of hours fix the clock time: 14:30 plus two hours gives 16:30, and the result carries
  // the relative date-and-time tag.
  const auto hour = ParsingComponents::createRelativeFromReference(reference, {{"hour", 2}});
  EXPECT_TRUE(hour.isCertain(Component::hour));
  EXPECT_TRUE(hasTag(hour.tags(), "result/relativeDateAndTime"));
  EXPECT_EQ(hour.date(), at(2024, 1, 10, 16, 30));

  // A quarter moves the date three months, to 10 April at the same 14:30, yet marks nothing as
  // certain.
  const auto quarter = ParsingComponents::createRelativeFromReference(reference, {{"quarter", 1}});
  EXPECT_TRUE(quarter.getCertainComponents().empty());
  EXPECT_EQ(quarter.date(), at(2024, 4, 10, 14, 30));
}

// Tags join start's then end's without repeats, so a, b and b, c give a, b, c; the text form's
// date is the reference day at noon, since nothing was assigned.
TEST(ParsingResult, TagsJoinStartThenEndAndTextFormShowsTheResult) {
  ParsingResult result(referenceAt(wednesday1430()), 4, u"5-7 March");
  result.start.addTag("a").addTag("b");
  result.end = result.start.clone();
  result.end->addTag("b").addTag("c");
  EXPECT_EQ(result.tags(), (Tags{"a", "b", "c"}));
  EXPECT_EQ(result.toString(),
            "ParsingResult {index: 4, text: '5-7 March', tags: [\"a\",\"b\",\"c\"], date: 2024-01-10T12:00:00.000}");
}

struct DurationCase {
  TimeSpan span;
  ChronoDateTime expected;
};

class AddDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(AddDuration, MovesByTheSpan) {
  EXPECT_EQ(addDuration(at(2024, 1, 31, 10, 0), GetParam().span), GetParam().expected);
}

// From 31 January 2024: one month gives 31 February, which rolls to 2 March as February 2024 has
// 29 days; 1.5 years adds a year and six months; 1.5 days adds 36 hours; "m" is minutes, so 90 m
// and 30 s give 11:30:30.
INSTANTIATE_TEST_SUITE_P(
    Spans, AddDuration,
    ::testing::Values(DurationCase{{{"month", 1}}, at(2024, 3, 2, 10, 0)},  // 31 February normalised
                      DurationCase{{{"M", 1}}, at(2024, 3, 2, 10, 0)},
                      DurationCase{{{"year", 1.5}}, at(2025, 7, 31, 10, 0)},
                      DurationCase{{{"day", 1.5}}, at(2024, 2, 1, 22, 0)},
                      DurationCase{{{"week", 0.5}}, at(2024, 2, 4, 10, 0)},  // 3.5 days taken to 4
                      DurationCase{{{"quarter", 1.5}}, at(2024, 5, 1, 10, 0)},  // three months to 31 April, normalised; the half quarter is dropped
                      DurationCase{{{"d", 2}, {"day", 5}}, at(2024, 2, 2, 10, 0)},  // the alias wins
                      DurationCase{{{"day", -1.5}}, at(2024, 1, 29, 22, 0)},
                      DurationCase{{{"m", 90}, {"s", 30}}, at(2024, 1, 31, 11, 30, 30)}));

// Spans far beyond the calendar saturate at kMaxYear or stay at or above kMinYear instead of
// overflowing, and a NaN amount changes nothing.
TEST(AddDuration, HugeSpansClampToTheCalendarsRange) {
  const ChronoDateTime far = addDuration(at(2024, 1, 1), {{"year", 1e300}});
  EXPECT_EQ(fieldsOf(far).year, kMaxYear);
  const ChronoDateTime early = addDuration(at(2024, 1, 1), {{"d", -1e19}, {"hour", 1e30}, {"ms", -9e18}});
  EXPECT_GE(fieldsOf(early).year, kMinYear);
  EXPECT_EQ(addDuration(at(2024, 1, 1), {{"day", std::nan("")}}), at(2024, 1, 1));
}

// After the reference come day and month; each case takes the nearest of three candidate years,
// e.g. 5 January seen from 20 December 2024 is 16 days ahead in 2025.
TEST(FindYearClosestToRef, PicksTheNearestOfThreeYears) {
  EXPECT_EQ(findYearClosestToRef(at(2024, 12, 20), 5, 1), 2025);
  EXPECT_EQ(findYearClosestToRef(at(2025, 1, 5), 20, 12), 2024);
  EXPECT_EQ(findYearClosestToRef(at(2024, 7, 1), 1, 1), 2024);
}

struct WeekdayCase {
  ChronoDateTime from;
  Weekday target;
  const char* modifier;
  int days;
};

class DaysToWeekday : public ::testing::TestWithParam<WeekdayCase> {};

TEST_P(DaysToWeekday, CountsByModifier) {
  EXPECT_EQ(getDaysToWeekday(GetParam().from, GetParam().target, GetParam().modifier), GetParam().days);
}

// 10, 7 and 13 January 2024 fall on a Wednesday, a Sunday and a Saturday.
const ChronoDateTime kWednesday = at(2024, 1, 10);
const ChronoDateTime kSunday = at(2024, 1, 7);
const ChronoDateTime kSaturday = at(2024, 1, 13);

// "this" looks 0 to 6 days ahead, "last" 1 to 7 days back, an empty modifier picks the nearer of
// the two, and "next" lands in the following Monday-based week with Sunday last, e.g. Wednesday to
// next Sunday is 11 days, Saturday to next Sunday 8.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, DaysToWeekday,
    ::testing::Values(
        WeekdayCase{kWednesday, Weekday::MONDAY, "this", 5}, WeekdayCase{kWednesday, Weekday::MONDAY, "last", -2},
        WeekdayCase{kWednesday, Weekday::MONDAY, "", -2}, WeekdayCase{kWednesday, Weekday::MONDAY, "next", 5},
        WeekdayCase{kWednesday, Weekday::FRIDAY, "this", 2}, WeekdayCase{kWednesday, Weekday::FRIDAY, "last", -5},
        WeekdayCase{kWednesday, Weekday::FRIDAY, "", 2}, WeekdayCase{kWednesday, Weekday::FRIDAY, "next", 9},
        WeekdayCase{kWednesday, Weekday::WEDNESDAY, "this", 0}, WeekdayCase{kWednesday, Weekday::WEDNESDAY, "last", -7},
        WeekdayCase{kWednesday, Weekday::WEDNESDAY, "", 0}, WeekdayCase{kWednesday, Weekday::WEDNESDAY, "next", 7},
        WeekdayCase{kWednesday, Weekday::SUNDAY, "next", 11}, WeekdayCase{kSunday, Weekday::MONDAY, "next", 1},
        WeekdayCase{kSunday, Weekday::SATURDAY, "next", 6}, WeekdayCase{kSunday, Weekday::SUNDAY, "next", 7},
        WeekdayCase{kSaturday, Weekday::SUNDAY, "next", 8}, WeekdayCase{kSaturday, Weekday::MONDAY, "next", 2},
        WeekdayCase{kSaturday, Weekday::SATURDAY, "next", 7}));

TEST(CreateParsingComponentsAtWeekday, ImpliesTheDateAndAssignsTheWeekday) {
  // The reference is Friday 12 January 2024 at 09:00, so "this" Friday is zero days away; the date
  // is implied at noon and only the weekday, 5, is certain.
  const ParsingComponents friday =
      createParsingComponentsAtWeekday(referenceAt(at(2024, 1, 12, 9, 0)), Weekday::FRIDAY, "this");
  EXPECT_EQ(friday.date(), at(2024, 1, 12, 12, 0));
  EXPECT_EQ(friday.getCertainComponents(), std::vector{Component::weekday});
  EXPECT_EQ(friday.get(Component::weekday), 5);
}

TEST(ChronoZone, WallClockInAGapOrRepeatTakesTheOffsetBeforeTheChange) {
  // A zone at +60 that moves to +120 at 2024-03-31 01:00 UTC and back at 2024-10-27 01:00 UTC.
  const ChronoZone zone([](std::chrono::sys_seconds instant) {
    using namespace std::chrono;
    const sys_seconds start = sys_days{2024y / March / 31} + 1h;
    const sys_seconds end = sys_days{2024y / October / 27} + 1h;
    return instant >= start && instant < end ? 120 : 60;
  });
  // At +60, 01:00 UTC is 02:00 local and jumps to 03:00, so 02:30 never occurs and the offset in
  // force before the change, 60, is used.
  EXPECT_EQ(zone.offsetMinutesAtLocal(at(2024, 3, 31, 2, 30)), 60);   // skipped
  // 01:00 UTC at +120 is 03:00, which falls back to 02:00, so 02:30 happens twice and the earlier
  // offset, 120, is taken.
  EXPECT_EQ(zone.offsetMinutesAtLocal(at(2024, 10, 27, 2, 30)), 120);  // repeated
  EXPECT_EQ(zone.offsetMinutesAtLocal(at(2024, 7, 1, 12, 0)), 120);
}

}  // namespace
}  // namespace velmo::chrono_detail::testing
