// The refiners, through the whole casual English parser.
#include "chrono_test_support.h"
#include "refiners.h"

namespace velmo::chrono_detail::testing {
namespace {

// 08:00 on the reference Wednesday: early enough that "at 9" stays today while "at 7" moves to
// tomorrow in the ForwardDates rows.
const ChronoDateTime kWednesday0800 = at(2024, 1, 10, 8, 0);

// One row run through the whole casual parser: the expected single result, its start and an
// optional range end.
struct PhraseCase {
  std::u16string text;
  std::u16string matched;  // the one result's text
  ChronoDateTime start;
  std::optional<ChronoDateTime> end{};
  ChronoDateTime reference = kWednesday0800;
};

void PrintTo(const PhraseCase& c, std::ostream* out) { *out << utf8(c.text); }

class OnePhrase : public ::testing::TestWithParam<PhraseCase> {};

TEST_P(OnePhrase, BecomesOneResult) {
  const PhraseCase& c = GetParam();
  const auto results = parseCasual(c.text, c.reference);
  // On failure the message shows the count and, when there is one, the first result.
  ASSERT_EQ(results.size(), 1u) << results.size() << (results.empty() ? "" : " first " + results[0].toString());
  EXPECT_EQ(utf8(results[0].text), utf8(c.matched));
  EXPECT_EQ(isoText(results[0].date()), isoText(c.start));
  // Asserted rather than expected, so the end is only dereferenced when present.
  ASSERT_EQ(results[0].end.has_value(), c.end.has_value());
  if (c.end) {
    EXPECT_EQ(isoText(results[0].end->date()), isoText(*c.end));
  }
}

// Date and time merge in either order and across a comma or dash, and "tonight at 9" reads as
// 21:00. "Friday 9pm - 1am" ends at 01:00 on Saturday. Signed spans shift the date before them: 13
// February + 2 weeks = 27 February, and "next tuesday -3 days" is 16 - 3 = 13 January. "3 days
// before friday" is 12 - 3 = 9 January. "10 December to 5 January" spans into 2025.
INSTANTIATE_TEST_SUITE_P(
    Merging, OnePhrase,
    ::testing::Values(
        PhraseCase{u"tomorrow at 5pm", u"tomorrow at 5pm", at(2024, 1, 11, 17)},
        PhraseCase{u"5pm tomorrow", u"5pm tomorrow", at(2024, 1, 11, 17)},
        PhraseCase{u"tomorrow, 17:00", u"tomorrow, 17:00", at(2024, 1, 11, 17)},
        PhraseCase{u"tomorrow - 9am", u"tomorrow - 9am", at(2024, 1, 11, 9)},
        PhraseCase{u"tonight at 9", u"tonight at 9", at(2024, 1, 10, 21)},
        PhraseCase{u"this evening at 8", u"this evening at 8", at(2024, 1, 10, 20)},
        PhraseCase{u"today at 9", u"today at 9", at(2024, 1, 10, 9)},
        PhraseCase{u"tomorrow at noon", u"tomorrow at noon", at(2024, 1, 11, 12)},
        PhraseCase{u"Friday 9pm - 1am", u"Friday 9pm - 1am", at(2024, 1, 12, 21), at(2024, 1, 13, 1)},
        PhraseCase{u"Friday, January 12", u"Friday, January 12", at(2024, 1, 12)},
        PhraseCase{u"Friday January 18", u"Friday January 18", at(2024, 1, 18)},
        PhraseCase{u"2024-02-13 +2 weeks", u"2024-02-13 +2 weeks", at(2024, 2, 27)},
        PhraseCase{u"next tuesday -3 days", u"next tuesday -3 days", at(2024, 1, 13)},
        PhraseCase{u"3 days before friday", u"3 days before friday", at(2024, 1, 9)},
        PhraseCase{u"2 weeks after 5 march", u"2 weeks after 5 march", at(2024, 3, 19)},
        PhraseCase{u"3 days before", u"3 days before", at(2024, 1, 7, 8)},
        PhraseCase{u"5 March to 7 March", u"5 March to 7 March", at(2024, 3, 5), at(2024, 3, 7)},
        PhraseCase{u"March 5 - 12", u"March 5 - 12", at(2024, 3, 5), at(2024, 3, 12)},
        PhraseCase{u"friday - monday", u"friday - monday", at(2024, 1, 12), at(2024, 1, 15)},
        PhraseCase{u"10 December to 5 January", u"10 December to 5 January", at(2024, 12, 10), at(2025, 1, 5)}));

TEST(MergingRefiners, WordsOutsideThePatternsKeepResultsApart) {
  // "around", a bare "and", and a span with no sign or connecting word each leave two separate
  // results.
  EXPECT_EQ(parseCasual(u"tomorrow around 5pm", kWednesday0800).size(), 2u);
  EXPECT_EQ(parseCasual(u"monday and tuesday", kWednesday0800).size(), 2u);
  EXPECT_EQ(parseCasual(u"2024-02-13 2 weeks", kWednesday0800).size(), 2u);
}

TEST(MergingRefiners, WeekdayMergeAssignsTheWeekdayWithoutCheckingIt) {
  const auto results = parseCasual(u"Friday January 18", kWednesday0800);
  // 18 January 2024 is a Thursday, yet the weekday taken from the word Friday, 5, is stated as
  // certain.
  EXPECT_EQ(results[0].start.get(Component::weekday), 5);
  EXPECT_TRUE(results[0].start.isCertain(Component::weekday));
}

TEST(MergingRefiners, SignedSpanMergesIntoTheTimeBeforeTheDate) {
  // "+2 hours" joins the time first and leaves "tomorrow" on its own. The time result keeps the
  // reference day and becomes 17:00 + 2 hours = 19:00 on 10 January, with the day stated as
  // certain.
  const auto results = parseCasual(u"tomorrow at 5pm +2 hours", wednesday1430());
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].text, u"tomorrow");
  EXPECT_EQ(results[1].text, u"at 5pm +2 hours");
  EXPECT_EQ(results[1].date(), at(2024, 1, 10, 19));
  EXPECT_TRUE(results[1].start.isCertain(Component::day));
}

// Against Wednesday 08:00, a passed time or weekday moves forward: "at 7" becomes 07:00 on the
// 11th, "at 9" stays today, and "monday" is the 15th. A range whose end is not after its start
// ends a day later, as in "at 7 - 1". "wednesday" stays on the 10th from 08:00 but becomes the
// 17th from 14:30. "eow" from Friday 18:00 moves to the following Friday. "5 January" moves to
// 2025 unless its year is given. "yesterday" and "3 days ago" keep the reference time, 08:00.
INSTANTIATE_TEST_SUITE_P(
    ForwardDates, OnePhrase,
    ::testing::Values(
        PhraseCase{u"at 7", u"at 7", at(2024, 1, 11, 7)}, PhraseCase{u"at 9", u"at 9", at(2024, 1, 10, 9)},
        PhraseCase{u"at 7 - 9", u"at 7 - 9", at(2024, 1, 11, 7), at(2024, 1, 11, 9)},
        PhraseCase{u"at 7 - 1", u"at 7 - 1", at(2024, 1, 11, 7), at(2024, 1, 12, 1)},
        PhraseCase{u"monday", u"monday", at(2024, 1, 15)},
        PhraseCase{u"last friday", u"last friday", at(2024, 1, 12)},
        PhraseCase{u"wednesday", u"wednesday", at(2024, 1, 10)},
        PhraseCase{u"wednesday", u"wednesday", at(2024, 1, 17), std::nullopt, at(2024, 1, 10, 14, 30)},
        PhraseCase{u"eow", u"eow", at(2024, 1, 19, 17), std::nullopt, at(2024, 1, 12, 18, 0)},
        PhraseCase{u"5 January", u"5 January", at(2025, 1, 5)},
        PhraseCase{u"december", u"december", at(2024, 12, 1)},
        PhraseCase{u"5 January 2024", u"5 January 2024", at(2024, 1, 5)},
        PhraseCase{u"yesterday", u"yesterday", at(2024, 1, 9, 8)},
        PhraseCase{u"3 days ago", u"3 days ago", at(2024, 1, 7, 8)},
        PhraseCase{u"next mon", u"next mon", at(2024, 2, 10, 8)},
        PhraseCase{u"in 2 hours", u"in 2 hours", at(2024, 1, 10, 10)}));

TEST(Filters, DropDigitsOnlyImpossibleDatesAndUnlikelyWords) {
  // Bare digits, number pairs, 31 February, "may" after "call", "the second week" and a word glued
  // to "today" are all dropped.
  for (const auto* text : {u"10", u"10.30", u"10-12", u"2022-12", u"31 February", u"call may", u"the second week",
                           u"holidaytoday"}) {
    EXPECT_TRUE(parseCasual(text, kWednesday0800).empty()) << utf8(text) << ": " << parseCasual(text, kWednesday0800)[0].toString();
  }
  // The same numbers with a colon or "at", "may" after "in" or capitalised, and "a second" all
  // survive.
  for (const auto* text : {u"10:30", u"at 10", u"in may", u"May", u"a second"}) {
    EXPECT_EQ(parseCasual(text, kWednesday0800).size(), 1u) << utf8(text);
  }
}

TEST(Filters, OverlapKeepsTheLongerOrTheEarlierOfEqualLength) {
  // Any shorter result overlapping the phrase is removed, leaving the whole phrase as the one
  // result.
  const auto apart = parseCasual(u"3 days before", kWednesday0800);
  ASSERT_EQ(apart.size(), 1u);
  EXPECT_EQ(apart[0].text, u"3 days before");

  // Two weekdays separated only by a space do not overlap and have no range word between them, so
  // both stay.
  const auto touching = parseCasual(u"friday tuesday", kWednesday0800);
  EXPECT_EQ(touching.size(), 2u);
}

struct ZoneCase {
  std::u16string text;
  std::u16string matched;
  // Unset when the result must state no zone offset.
  std::optional<int> offset;
  ChronoDateTime reference = wednesday1430();
};

void PrintTo(const ZoneCase& c, std::ostream* out) { *out << utf8(c.text); }

class Zones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(Zones, AreAppendedWithTheirOffset) {
  const ZoneCase& c = GetParam();
  const auto results = parseCasual(c.text, c.reference);
  // Only the first result is checked, so later results in the text do not matter.
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(utf8(results[0].text), utf8(c.matched));
  EXPECT_EQ(results[0].start.get(Component::timezoneOffset), c.offset);
}

// Abbreviations take their offset at the reference: PT is -480 in January and -420 from a July
// reference, and ET on 10 March 2024 is -300 at 1am but -240 at 3am. Lowercase "est" is appended
// after a time but not after "tomorrow". Numeric forms give minutes, so GMT-03:30 is -210. An
// unknown ABC, the listed ANAST and +1500 are left out of the match. A Z already in an ISO time
// keeps offset 0 and leaves EST unmatched.
INSTANTIATE_TEST_SUITE_P(
    Offsets, Zones,
    ::testing::Values(ZoneCase{u"at 10am EST", u"at 10am EST", -300}, ZoneCase{u"at 10am est", u"at 10am est", -300},
                      ZoneCase{u"tomorrow EST", u"tomorrow EST", -300},
                      ZoneCase{u"tomorrow est", u"tomorrow", std::nullopt},
                      ZoneCase{u"at 10am, GMT", u"at 10am, GMT", 0},
                      ZoneCase{u"at 10am (JST)", u"at 10am (JST)", 540},
                      ZoneCase{u"at 10am PT", u"at 10am PT", -480},
                      ZoneCase{u"at 10am PT", u"at 10am PT", -420, at(2024, 7, 10, 8)},
                      ZoneCase{u"at 10am CET", u"at 10am CET", 60},
                      ZoneCase{u"at 10am CET", u"at 10am CET", 120, at(2024, 7, 10, 8)},
                      ZoneCase{u"at 1am ET", u"at 1am ET", -300, at(2024, 3, 10, 0, 30)},  // before the change at 02:00
                      ZoneCase{u"at 3am ET", u"at 3am ET", -240, at(2024, 3, 10, 0, 30)},
                      ZoneCase{u"at 9 UTC+2", u"at 9 UTC+2", 120},
                      ZoneCase{u"at 9 GMT-03:30", u"at 9 GMT-03:30", -210},
                      ZoneCase{u"at 10:00 -0500", u"at 10:00 -0500", -300},
                      ZoneCase{u"at 10:00 (GMT+05:30)", u"at 10:00 (GMT+05:30)", 330},
                      ZoneCase{u"at 9 +1500", u"at 9", std::nullopt},
                      ZoneCase{u"at 10am ABC", u"at 10am", std::nullopt},
                      ZoneCase{u"at 10am ANAST", u"at 10am", std::nullopt},
                      ZoneCase{u"2024-01-10T10:00Z EST", u"2024-01-10T10:00Z", 0}));

// Lookup is by exact spelling, including the mixed case of ChST, and unknown names give no value.
TEST(Zones, TableLooksUpExactAbbreviations) {
  EXPECT_EQ(toTimezoneOffset(u"ANAST", at(2024, 1, 1)), 720);
  EXPECT_EQ(toTimezoneOffset(u"ChST", at(2024, 1, 1)), 600);
  EXPECT_EQ(toTimezoneOffset(u"XYZ", at(2024, 1, 1)), std::nullopt);
  EXPECT_EQ(toTimezoneOffset(u"CET", at(2024, 3, 31, 2, 0)), 60);  // the start itself is not yet summer time
  // 03:00 on 27 October still counts as summer time, at 120; one minute later the offset is back
  // to 60.
  EXPECT_EQ(toTimezoneOffset(u"CET", at(2024, 10, 27, 3, 0)), 120);
  EXPECT_EQ(toTimezoneOffset(u"CET", at(2024, 10, 27, 3, 1)), 60);
}

}  // namespace
}  // namespace velmo::chrono_detail::testing
