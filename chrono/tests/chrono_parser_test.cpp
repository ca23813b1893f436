// The facade: flat matches with UTF-16 spans, flags and end dates.
#include "chrono_test_support.h"

namespace velmo::chrono_detail::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::sys_time;

// The default reference is Wednesday 2024-01-10 at 14:30 UTC, and the expected dates below count
// from it.
std::vector<ChronoMatch> parse(std::u16string_view text, ChronoDateTime reference = wednesday1430()) {
  return ChronoParser().parse(text, reference, utc());
}

TEST(ChronoParser, FlagsTellStatedDatesFromStatedTimes) {
  const auto tomorrow = parse(u"tomorrow");
  ASSERT_EQ(tomorrow.size(), 1u);
  EXPECT_TRUE(tomorrow[0].hasDate);
  EXPECT_FALSE(tomorrow[0].hasTime);
  const auto five = parse(u"at 5pm");
  ASSERT_EQ(five.size(), 1u);
  EXPECT_TRUE(five[0].hasTime);
  EXPECT_FALSE(five[0].hasDate);
  const auto evening = parse(u"this evening");
  ASSERT_EQ(evening.size(), 1u);
  // The evening still resolves to 20:00 on the reference day, but hasTime stays false because no
  // hour was written.
  EXPECT_FALSE(evening[0].hasTime);  // the evening hour is only implied
  EXPECT_EQ(evening[0].date, at(2024, 1, 10, 20));
}

TEST(ChronoParser, RangesCarryAnEndDate) {
  const auto range = parse(u"Monday to Wednesday");
  ASSERT_EQ(range.size(), 1u);
  // The 15th is the first Monday after Wednesday the 10th.
  EXPECT_EQ(range[0].date, at(2024, 1, 15));
  EXPECT_EQ(range[0].endDate, at(2024, 1, 17));
  EXPECT_FALSE(parse(u"tomorrow")[0].endDate.has_value());
}

TEST(ChronoParser, MatchesDifferingOnlyInTagsAreEqual) {
  ChronoMatch a = parse(u"tomorrow")[0];
  ChronoMatch b = a;
  b.tags = {"other"};
  // Equality and the hash ignore tags, but a change to the span makes two matches unequal.
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<ChronoMatch>{}(a), std::hash<ChronoMatch>{}(b));
  b.end += 1;
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.tags.contains("casualReference/tomorrow"));
  EXPECT_EQ(a.toString(), "ChronoMatch(text: \"tomorrow\", date: 2024-01-11T14:30:00.000, range: [0, 8), hasTime: false)");
}

TEST(ChronoParser, TextWithoutDatesGivesNothing) {
  EXPECT_TRUE(parse(u"buy milk and eggs").empty());
  EXPECT_TRUE(parse(u"").empty());
}

TEST(ChronoParser, OffsetsCountUtf16CodeUnitsOutsideTheBasicPlane) {
  // Each emoji is two code units; the phrase starts after both.
  const std::u16string text = u"\U0001F600\U0001F389 call mom tomorrow at 5pm \U0001F4DE";
  const auto matches = parse(text);
  ASSERT_EQ(matches.size(), 1u);
  // The two emoji take units 0–3, and " call mom " puts "tomorrow" at 14. Its 15 units then end at
  // 29.
  EXPECT_EQ(matches[0].start, 14);
  EXPECT_EQ(matches[0].end, 29);
  EXPECT_EQ(text.substr(14, 15), u"tomorrow at 5pm");
  EXPECT_EQ(matches[0].text, u"tomorrow at 5pm");
}

TEST(ChronoParser, ReferenceInstantIsReadInTheGivenZone) {
  const ChronoZone plusTwo = ChronoZone::fixed(120);
  // 23:30 UTC is already the next day at +02:00.
  const sys_time<milliseconds> instant{std::chrono::sys_days{std::chrono::year{2024} / 1 / 10}.time_since_epoch() +
                                       std::chrono::hours{23} + std::chrono::minutes{30}};
  const auto matches = ChronoParser().parse(u"tomorrow", instant, plusTwo);
  ASSERT_EQ(matches.size(), 1u);
  // 23:30 UTC is 01:30 on the 11th at +02:00, so "tomorrow" is the 12th at 01:30.
  EXPECT_EQ(matches[0].date, at(2024, 1, 12, 1, 30));
}

TEST(ChronoParser, EqualMatchesKeepTheEarlierParser) {
  // The relative parser reads "next mon" as next month before the weekday parser reads Monday.
  const auto matches = parse(u"next mon");
  ASSERT_EQ(matches.size(), 1u);
  // The result is one month after the reference at the reference time, rather than a Monday.
  EXPECT_EQ(matches[0].date, at(2024, 2, 10, 14, 30));
  const auto within = parse(u"in 2 hours");
  ASSERT_EQ(within.size(), 1u);
  EXPECT_EQ(within[0].text, u"in 2 hours");
}

TEST(ChronoParser, EnglishConfigurationHasItsParsersAndRefiners) {
  const Configuration configuration = ENDefaultConfiguration{}.createCasualConfiguration();
  // The test pins both counts, so adding or removing a parser or refiner means updating these
  // numbers.
  EXPECT_EQ(configuration.parsers.size(), 17u);
  EXPECT_EQ(configuration.refiners.size(), 13u);
}

TEST(ChronoParser, HugeCountsAndYearsClampToTheCalendar) {
  const std::u16string digits(400, u'9');
  // Whatever count or year each text holds, every match must be a valid calendar day with a span
  // inside the text.
  for (const std::u16string& text : std::vector<std::u16string>{u"in " + digits + u" years", u"-" + digits + u" days", digits + u".5 hours ago",
        u"in 99999999999999999999 weeks", u"9999 BC March 5", u"March 5 9999", u"in 3.99999999999 quarters"}) {
    for (const ChronoMatch& match : parse(text)) {
      const auto day = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(match.date));
      EXPECT_TRUE(day.ok()) << utf8(text);
      EXPECT_GE(match.start, 0);
      EXPECT_LE(match.end, static_cast<int>(text.size()));
    }
  }
  const auto far = parse(u"in " + digits + u" years");
  ASSERT_EQ(far.size(), 1u);
  // A count of 400 nines clamps the year to kMaxYear.
  EXPECT_EQ(fieldsOf(far[0].date).year, kMaxYear);
}

TEST(ChronoParser, SpacesNbspAndUnpairedSurrogatesAreHandled) {
  const auto nbsp = parse(u"tomorrow\u00a0at\u00a05pm");
  ASSERT_EQ(nbsp.size(), 1u);
  EXPECT_EQ(nbsp[0].date, at(2024, 1, 11, 17));
  std::u16string broken = u"x\xd800 tomorrow \xdc00";
  const auto matches = parse(broken);
  ASSERT_EQ(matches.size(), 1u);
  // The unpaired high surrogate is a single unit, so after "x", that unit and the space,
  // "tomorrow" starts at 3.
  EXPECT_EQ(matches[0].start, 3);
}

}  // namespace
}  // namespace velmo::chrono_detail::testing
