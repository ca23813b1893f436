// The parse loop: order of results, declined matches and empty input.
#include "chrono_test_support.h"

namespace velmo::chrono_detail::testing {
namespace {

// Finds the letter "x"; declines when `declineFirst` and it is the first one
// asked about, and tags its results with its own name.
class LetterParser final : public Parser {
 public:
  LetterParser(std::u16string source, std::string name, bool declineFirst = false)
      : regex_(source), name_(std::move(name)), declineFirst_(declineFirst) {}

  const Regex& pattern(const ParsingContext&) const override { return regex_; }

  ExtractResult extract(const ParsingContext& context, RegExpChronoMatch&) const override {
    if (declineFirst_ && asked_++ == 0) return {};
    ParsingComponents components = context.createParsingComponents();
    components.addTag(name_);
    return components;
  }

 private:
  Regex regex_;
  std::string name_;
  bool declineFirst_;
  mutable int asked_ = 0;
};

TEST(ChronoInstance, ResultsAtOneIndexKeepParserOrder) {
  const ChronoInstance instance(Configuration{
      {std::make_shared<LetterParser>(u"b", "second"), std::make_shared<LetterParser>(u"a", "first"),
       std::make_shared<LetterParser>(u"b", "third")},
      {}});
  const auto results = instance.parse(u"ab", wednesday1430(), utc());
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].start.tags(), Tags{"first"});
  EXPECT_EQ(results[1].start.tags(), Tags{"second"});
  EXPECT_EQ(results[2].start.tags(), Tags{"third"});
}

TEST(ChronoInstance, DeclinedMatchResumesOneCodeUnitLater) {
  // "aaa" declined at 0 is searched again from 1, finding the overlapping "aa" there.
  const ChronoInstance instance(Configuration{{std::make_shared<LetterParser>(u"a+", "a", true)}, {}});
  const auto results = instance.parse(u"aaa", wednesday1430(), utc());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].index, 1u);
  EXPECT_EQ(results[0].text, u"aa");
}

TEST(ChronoInstance, EmptyInputGivesNothing) { EXPECT_TRUE(parseCasual(u"").empty()); }

TEST(ChronoInstance, AnchorsMatchAtTheEndOfThePreviousResult) {
  const ChronoInstance instance(Configuration{{std::make_shared<LetterParser>(u"^a", "a")}, {}});
  EXPECT_EQ(instance.parse(u"aab", wednesday1430(), utc()).size(), 2u);
}

TEST(RegExpChronoMatch, OverriddenGroupsWinAndGroupsBeyondThePatternAreAbsent) {
  const Regex regex(u"(a)(b)?");
  RegExpChronoMatch match(*regex.search(u"xa"), 1);
  EXPECT_EQ(match.group(1), u"a");
  EXPECT_EQ(match.group(2), std::nullopt);
  EXPECT_EQ(match.group(3), std::nullopt);
  match.setGroup(2, u"c");
  EXPECT_EQ(match.group(2), u"c");
  EXPECT_EQ(match.toString(), "RegExpChronoMatch { index: 1, _groups: {2: 'c'} }");
}

}  // namespace
}  // namespace velmo::chrono_detail::testing
