// Word tables, pattern fragments, number readers and the word-bounded base.
#include "chrono_test_support.h"
#include "vocabulary.h"

namespace velmo::chrono_detail::testing {
namespace {

// Alternatives run longest first so the alternation tries "september" before "sept." before
// "sept", dots are escaped to match only a literal dot, and the whole sits in one non-capturing
// group.
TEST(MatchAnyPattern, PutsLongerWordsFirstAndEscapesDots) {
  const std::u16string pattern = matchAnyPattern(MONTH_WORDS());
  EXPECT_LT(pattern.find(u"september"), pattern.find(u"sept\\."));
  EXPECT_LT(pattern.find(u"sept\\."), pattern.find(u"|sept|"));
  EXPECT_LT(pattern.find(u"sept\\."), pattern.find(u"sep\\."));
  EXPECT_EQ(pattern.find(u"jan.|"), std::u16string::npos);
  EXPECT_TRUE(pattern.starts_with(u"(?:") && pattern.ends_with(u")"));
  // The unit dictionary holds exactly 32 entries.
  EXPECT_EQ(TIME_UNIT_DICTIONARY().size(), 32u);
}

TEST(ParseNumberPattern, ReadsWordsAndNumbers) {
  // Word quantities map to fixed counts: "a few" 3, "several" 7, "half an" 0.5, and bare articles
  // such as "an" and "the" count as 1.
  const std::pair<std::u16string, double> cases[] = {{u"Three", 3},     {u"an", 1},       {u"a few", 3},
                                                     {u"half an", 0.5}, {u"a couple of", 2}, {u"several", 7},
                                                     {u"1.5", 1.5},     {u"10", 10},      {u"the", 1}};
  for (const auto& [text, value] : cases) EXPECT_EQ(parseNumberPattern(text), value) << utf8(text);
}

TEST(ParseOrdinalNumberPattern, ReadsWordsAndSuffixedNumbers) {
  EXPECT_EQ(parseOrdinalNumberPattern(u"Twenty-First"), 21);
  EXPECT_EQ(parseOrdinalNumberPattern(u"twenty first"), 21);
  EXPECT_EQ(parseOrdinalNumberPattern(u"3rd"), 3);
  EXPECT_EQ(parseOrdinalNumberPattern(u"22"), 22);
  EXPECT_EQ(parseOrdinalNumberPattern(u"xx"), std::nullopt);
}

// Two-digit years give 1999 for 99 and 2050 for 50; BE years lose 543, so 2560 becomes 2017; BC
// and BCE give negative years; AD and CE, in either case, leave the number.
TEST(ParseYear, ReadsErasAndTwoDigitYears) {
  const std::pair<std::u16string, int> cases[] = {{u"2024", 2024},   {u"99", 1999},      {u"50", 2050},
                                                  {u"2560 BE", 2017}, {u"500 BC", -500},  {u"500 BCE", -500},
                                                  {u"1990 AD", 1990}, {u"1990 ad", 1990}, {u"44 CE", 44}};
  for (const auto& [text, year] : cases) EXPECT_EQ(parseYear(text), year) << utf8(text);
  EXPECT_EQ(parseYear(u"soon"), std::nullopt);
}

// Units come back under normalised keys such as "hour", "minute", "week" and "d"; a unit named
// twice keeps the later count, so 2 days and 3 days give 3.
TEST(ParseTimeUnits, CollectsEachCountAndUnit) {
  EXPECT_EQ(parseTimeUnits(u"2 hours 30 min"), (TimeSpan{{"hour", 2}, {"minute", 30}}));
  EXPECT_EQ(parseTimeUnits(u"half an hour"), (TimeSpan{{"hour", 0.5}}));
  EXPECT_EQ(parseTimeUnits(u"a couple of days"), (TimeSpan{{"d", 2}}));
  EXPECT_EQ(parseTimeUnits(u"3 weeks, 2 days"), (TimeSpan{{"week", 3}, {"d", 2}}));
  EXPECT_EQ(parseTimeUnits(u"2 days and 3 days"), (TimeSpan{{"d", 3}}));
  EXPECT_TRUE(parseTimeUnits(u"soon").empty());
}

TEST(TimeUnitsPattern, TakesApproximationsAndStopsAtAnd) {
  const Regex units(TIME_UNITS_PATTERN());
  EXPECT_EQ(units.search(u"about 2 hours")->group(0), u"about 2 hours");
  // The pattern takes a comma-separated list but stops before "and".
  EXPECT_EQ(units.search(u"1 day, 2 hours and 3 min")->group(0), u"1 day, 2 hours");
}

class TodayOnly final : public AbstractParserWithWordBoundaryChecking {
 public:
  TodayOnly() : AbstractParserWithWordBoundaryChecking(u"(today)", Regex::Case::insensitive) {}

 protected:
  // The base class wraps the pattern for its boundary check, yet group 1 still names the inner
  // (today) capture.
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    EXPECT_EQ(match.group(1), u"today");  // groups are the inner pattern's
    return context.createParsingComponents();
  }
};

TEST(AbstractParserWithWordBoundaryChecking, NeedsABoundaryBeforeTheExpression) {
  const auto parser = std::make_shared<TodayOnly>();
  // Index and text skip the boundary: "today" starts at 6 in "until today"; the start of the text
  // counts as a boundary, while "holidaytoday" has none.
  const auto until = parseWith(parser, u"until today");
  ASSERT_EQ(until.size(), 1u);
  EXPECT_EQ(until[0].index, 6u);
  EXPECT_EQ(until[0].text, u"today");
  EXPECT_EQ(parseWith(parser, u"today").size(), 1u);
  EXPECT_TRUE(parseWith(parser, u"holidaytoday").empty());
}

}  // namespace
}  // namespace velmo::chrono_detail::testing
