/*
 * Checks the JSON form of Smart List conditions. decodeSmartListConditions turns a version-1
 * document into a vector of condition variants, decodeSmartListMatchMode reads only its match
 * mode, and encodeSmartListConditions writes both back. The helpers wrap single conditions in a
 * fixed version-1 "all" document and turn a thrown FormatError into its message, so cases compare
 * sentences rather than exception types. The tests pin the exact encoded text, the defaults filled
 * in for missing or null fields, how dates with times become a day, and the first sentence
 * reported for each kind of bad input.
 */
#include "velmo/tasks/models/smart_list_conditions_json.h"

#include <gtest/gtest.h>

#include "velmo/base/errors.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;

// The message of the format error a reader throws on the text.
template <class Read>
std::string failureOf(Read read, std::string_view text) {
  try {
    read(text);
  } catch (const FormatError& error) {
    return error.what();
  }
  // A successful read yields this word, which matches none of the expected error sentences, so a
  // case that should fail but decodes shows up as a plain mismatch. Exceptions other than
  // FormatError are not caught and fail the test.
  return "decoded";
}

std::string decodeFailure(std::string_view text) { return failureOf(decodeSmartListConditions, text); }
std::string matchModeFailure(std::string_view text) { return failureOf(decodeSmartListMatchMode, text); }

std::string conditionsDocument(std::string_view conditions) {
  // The condition text is spliced raw between the brackets, so callers can pass several
  // comma-separated objects to build a longer list.
  return R"({"version":1,"matchMode":"all","conditions":[)" + std::string(conditions) + "]}";
}

SmartListCondition decodeOne(std::string_view condition) {
  const auto decoded = decodeSmartListConditions(conditionsDocument(condition));
  // A failed size check does not stop the test, so at(0) then throws on an empty result instead of
  // reading out of bounds.
  EXPECT_EQ(decoded.size(), 1u);
  return decoded.at(0);
}

// A new list with no conditions encodes to exactly this text, and the same text reads back as
// empty with match mode all.
TEST(SmartListConditionsJsonTest, NewSmartListDocument) {
  const std::string document = R"({"version":1,"matchMode":"all","conditions":[]})";
  EXPECT_EQ(encodeSmartListConditions({}, SmartListMatchMode::all), document);
  EXPECT_TRUE(decodeSmartListConditions(document).empty());
  EXPECT_EQ(decodeSmartListMatchMode(document), SmartListMatchMode::all);
}

TEST(SmartListConditionsJsonTest, EveryKindDecodesAndEncodesBackToTheSameText) {
  // The document holds one condition of each variant alternative, in alternative order. Its values
  // are chosen to be kept as written: a year with a leading zero, a negative day count, tag ids
  // and slots left unsorted, and text with surrounding spaces and escaped quotes.
  const std::string document = conditionsDocument(
      R"({"type":"location","exclude":true,"locations":[{"kind":"inbox"},{"kind":"noHome"},)"
      R"({"kind":"area","id":"a1","includeChildAreas":false},{"kind":"project","id":"p1"}]},)"
      R"({"type":"excludeDeferredProjects"},)"
      R"({"type":"when","operator":"thisEvening"},)"
      R"({"type":"when","operator":"withinNextDays","days":3},)"
      R"({"type":"when","operator":"onOrBefore","end":"2025-03-07"},)"
      R"({"type":"when","operator":"between","start":"2025-03-01","end":"2025-03-07"},)"
      R"({"type":"timeOfDay","slots":["evening","morning"]},)"
      R"({"type":"deadline","operator":"none"},)"
      R"({"type":"deadline","operator":"withinNextDays","days":-2},)"
      R"({"type":"deadline","operator":"between","start":"0987-01-05","end":"2025-12-31"},)"
      R"({"type":"tags","operator":"noneOf","tagIds":["t2","t1"]},)"
      R"({"type":"noTags"},)"
      R"({"type":"status","statuses":["completed","active"]},)"
      R"({"type":"titleOrNotes","text":"  Report \"Q1\"  "},)"
      R"({"type":"has","property":"unfinishedChecklistItems","operator":"doesntHave"},)"
      R"({"type":"created","days":7},)"
      R"({"type":"lastChanged","days":30},)"
      R"({"type":"completed","days":0})");
  const auto conditions = decodeSmartListConditions(document);
  ASSERT_EQ(conditions.size(), 18u);
  // The variant index equals the position, so the list covers all eighteen alternatives once each,
  // in order. toString names any condition that is out of place.
  for (std::size_t i = 0; i < conditions.size(); ++i) EXPECT_EQ(conditions[i].index(), i) << toString(conditions[i]);
  EXPECT_EQ(conditions[4], SmartListCondition(SmartListWhenOnOrBefore{2025y / 3 / 7}));
  EXPECT_EQ(conditions[10], SmartListCondition(SmartListTagsCondition{SmartListSetOperator::noneOf, {"t2", "t1"}}));
  // Re-encoding must return the input byte for byte, which fixes key order, number formatting and
  // string escaping.
  EXPECT_EQ(encodeSmartListConditions(conditions, SmartListMatchMode::all), document);
}

// Output keys follow a fixed order: version, matchMode and conditions at the top, and type first
// within each condition, followed by the fields of its kind.
TEST(SmartListConditionsJsonTest, EncodesTheDocumentWithItsKeysInOrder) {
  const std::vector<SmartListCondition> conditions{
      SmartListTagsCondition{SmartListSetOperator::anyOf, {"work", "home"}},
      SmartListDeadlineRelative::fromOperator(SmartListDeadlineOperator::thisWeek),
  };
  EXPECT_EQ(encodeSmartListConditions(conditions, SmartListMatchMode::any),
            R"({"version":1,"matchMode":"any","conditions":[)"
            R"({"type":"tags","operator":"anyOf","tagIds":["work","home"]},)"
            R"({"type":"deadline","operator":"thisWeek"}]})");
}

TEST(SmartListConditionsJsonTest, ReadsLeniently) {
  // Key order does not matter, as in documents written by the schema upgrade.
  const std::string reordered = R"({"conditions":[{"operator":"today","type":"when"}],"version":1,"matchMode":"any"})";
  EXPECT_EQ(decodeSmartListConditions(reordered),
            std::vector<SmartListCondition>{SmartListWhenRelative::fromOperator(SmartListWhenOperator::today)});
  EXPECT_EQ(decodeSmartListMatchMode(reordered), SmartListMatchMode::any);

  struct Case {
    const char* json;
    SmartListCondition condition;
  };
  // Each case shows a default the reader fills in. A missing has operator means has, and a null
  // one gives the value the type is built with. A missing or null day count is 0, missing text is
  // empty, and a null exclude is false. A missing includeChildAreas is true. Unused or unknown
  // keys and the time part of a date are dropped, whether the time follows a T or a space.
  const Case cases[] = {
      {R"({"type":"has","property":"notes"})",
       SmartListHasCondition{SmartListHasProperty::notes, SmartListHasOperator::has}},
      {R"({"type":"has","property":"notes","operator":null})", SmartListHasCondition{SmartListHasProperty::notes}},
      {R"({"type":"completed"})", SmartListCompletedCondition{0}},
      {R"({"type":"created","days":null})", SmartListCreatedCondition{0}},
      {R"({"type":"titleOrNotes"})", SmartListTitleOrNotesCondition{""}},
      {R"({"type":"location","locations":[]})", SmartListLocationCondition{{}, false}},
      {R"({"type":"location","exclude":null,"locations":[{"kind":"area","id":"a"}]})",
       SmartListLocationCondition{{SmartListLocationArea{"a", true}}, false}},
      {R"({"type":"when","operator":"today","days":5})",
       SmartListWhenRelative::fromOperator(SmartListWhenOperator::today)},
      {R"({"type":"timeOfDay","slots":["day"]})", SmartListTimeOfDayCondition{{TaskWhenSlot::day}}},
      {R"({"type":"deadline","operator":"between","start":"2025-03-07T10:00:00","end":"2025-03-08 23:59"})",
       SmartListDeadlineBetween{2025y / 3 / 7, 2025y / 3 / 8}},
      {R"({"type":"deadline","operator":"withinNextDays","days":-1,"extra":[1]})", SmartListDeadlineWithinNextDays{-1}},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeOne(c.json), c.condition) << c.json;

  // Defaults are written out on encode, so a lenient input gains explicit exclude and
  // includeChildAreas keys.
  EXPECT_EQ(toJson(decodeOne(R"({"type":"location","locations":[{"kind":"area","id":"a"}]})")).dump(),
            R"({"type":"location","exclude":false,"locations":[{"kind":"area","id":"a","includeChildAreas":true}]})");
}

TEST(SmartListConditionsJsonTest, DatesAreWrittenBackAsTheirDay) {
  // Berlin is one hour ahead of UTC in early March, so 00:30 local on 7 March would be 23:30 UTC
  // on the 6th. The expected 2025-03-07 shows that a time without a zone keeps its written day
  // rather than going through UTC.
  testing::TimeZoneGuard zone(testing::kBerlin);
  const auto decoded = decodeSmartListConditions(conditionsDocument(
      R"({"type":"when","operator":"onOrBefore","end":"2025-03-07T10:00:00"},)"
      R"({"type":"when","operator":"onOrBefore","end":"2025-03-07T00:30:00"},)"
      // A time with a zone designator is a UTC time, so it is the UTC day.
      R"({"type":"when","operator":"onOrBefore","end":"2025-03-07T23:30:00-02:00"})"));
  // For the zoned case, 23:30 at minus two hours is 01:30 UTC on 8 March, so only the third day
  // moves forward.
  EXPECT_EQ(encodeSmartListConditions(decoded, SmartListMatchMode::all),
            conditionsDocument(R"({"type":"when","operator":"onOrBefore","end":"2025-03-07"},)"
                               R"({"type":"when","operator":"onOrBefore","end":"2025-03-07"},)"
                               R"({"type":"when","operator":"onOrBefore","end":"2025-03-08"})"));
}

TEST(SmartListConditionsJsonTest, StopsAtTheFirstProblemWithItsSentence) {
  struct Case {
    std::string document;
    std::string message;
  };
  // Document-level sentences are either unsupported, for a wrong version or shape, or unreadable,
  // for text the parser refuses. Condition-level sentences name the field kind that failed.
  const std::string unsupportedDocument = "Unsupported Smart List conditions document.";
  const std::string invalid = "Invalid Smart List condition.";
  const std::string unreadable = "Unreadable Smart List conditions document.";
  // An alias that keeps each case line short and wraps its argument in the version-1 document.
  const auto one = conditionsDocument;
  // The version must be present and exactly 1, conditions must be an array, and the top level must
  // be an object. Day counts must be JSON integers, so 7.0 and 7e0 fail even though their value is
  // whole, as do a quoted number and one past the accepted range. A kind that needs a field, such
  // as withinNextDays its days or between its end, fails without it. Dates must be real calendar
  // days written as text.
  const Case cases[] = {
      {R"({"version":2,"matchMode":"all","conditions":[]})", unsupportedDocument},
      {R"({"matchMode":"all","conditions":[]})", unsupportedDocument},
      {R"({"version":1,"conditions":{}})", unsupportedDocument},
      {R"([1])", unsupportedDocument},
      {one("1"), invalid},
      {one(R"({"operator":"today"})"), invalid},
      {one(R"({"type":3})"), invalid},
      {one(R"({"type":"color"})"), "Unsupported Smart List condition."},
      {one(R"({"type":"created","days":7.0})"), invalid},
      {one(R"({"type":"created","days":7e0})"), invalid},
      {one(R"({"type":"created","days":"7"})"), invalid},
      {one(R"({"type":"created","days":99999999999})"), invalid},
      {one(R"({"type":"when","operator":"withinNextDays"})"), invalid},
      {one(R"({"type":"when"})"), invalid},
      {one(R"({"type":"when","operator":"soon"})"), "Invalid When operator."},
      {one(R"({"type":"when","operator":"between","start":"2025-03-01","end":"March 7"})"), invalid},
      {one(R"({"type":"when","operator":"onOrBefore","end":"2025-02-30"})"), invalid},
      {one(R"({"type":"when","operator":"onOrBefore","end":20250307})"), invalid},
      {one(R"({"type":"deadline","operator":"tomorrow"})"), "Invalid Deadline operator."},
      {one(R"({"type":"deadline","operator":"between","start":"2025-03-01"})"), invalid},
      {one(R"({"type":"timeOfDay","slots":["noon"]})"), "Invalid time of day."},
      {one(R"({"type":"timeOfDay","slots":[1]})"), invalid},
      {one(R"({"type":"tags","operator":"someOf","tagIds":[]})"), "Invalid Tag operator."},
      {one(R"({"type":"tags","operator":"anyOf","tagIds":["a",null]})"), invalid},
      {one(R"({"type":"status","statuses":["open"]})"), "Invalid status."},
      {one(R"({"type":"status"})"), invalid},
      {one(R"({"type":"titleOrNotes","text":5})"), invalid},
      {one(R"({"type":"has","property":"tags"})"), "Invalid property."},
      {one(R"({"type":"has","property":"notes","operator":"lacks"})"), "Invalid Has operator."},
      {one(R"({"type":"has","property":"notes","operator":false})"), invalid},
      {one(R"({"type":"location","locations":{}})"), invalid},
      {one(R"({"type":"location","locations":[],"exclude":"yes"})"), invalid},
      {one(R"({"type":"location","locations":[{"id":"p"}]})"), "Invalid Smart List location."},
      {one(R"({"type":"location","locations":[{"kind":"folder"}]})"), "Unsupported Smart List location."},
      {one(R"({"type":"location","locations":[{"kind":"project"}]})"), invalid},
      {one(R"({"type":"location","locations":[{"kind":"area","id":"a","includeChildAreas":1}]})"), invalid},
      // Nothing of a document is returned when a later condition fails.
      {one(R"({"type":"noTags"},{"type":"nothing"})"), "Unsupported Smart List condition."},
      // Replicated documents from a broken or hostile peer.
      {R"({"version":1,"matchMode":"all","conditions":[],"x":1e400})", unreadable},
      {one(R"({"type":"created","days":-1e400})"), unreadable},
      {one(std::string(20, '[') + std::string(20, ']')), unreadable},
      {one(R"({"type":"titleOrNotes","text":")" + std::string(300 * 1024, 'x') + R"("})"), unreadable},
  };
  // The 1e400 values overflow a double, and they are refused as unreadable even under an unknown
  // key or in place of a day count. This shows the whole text is rejected before any field check.
  // Deep nesting and a 300 KiB string are refused the same way.
  for (const auto& c : cases) EXPECT_EQ(decodeFailure(c.document), c.message) << c.document;
  // Text that is not JSON at all still ends as a FormatError, as does an empty string given to the
  // match mode reader.
  EXPECT_THROW(decodeSmartListConditions("{not json"), FormatError);
  EXPECT_THROW(decodeSmartListMatchMode(""), FormatError);
}

// The match mode reader checks the version before the mode and does not need a conditions array. A
// missing or null mode means all. The mode string is case-sensitive, so Any fails, and so does a
// number.
TEST(SmartListConditionsJsonTest, MatchModeReading) {
  EXPECT_EQ(decodeSmartListMatchMode(R"({"version":1,"conditions":[]})"), SmartListMatchMode::all);
  EXPECT_EQ(decodeSmartListMatchMode(R"({"version":1,"matchMode":null})"), SmartListMatchMode::all);
  EXPECT_EQ(decodeSmartListMatchMode(R"({"version":1,"matchMode":"any"})"), SmartListMatchMode::any);
  EXPECT_EQ(matchModeFailure(R"({"version":1,"matchMode":"Any"})"), "Invalid Smart List match mode.");
  EXPECT_EQ(matchModeFailure(R"({"version":1,"matchMode":1})"), "Invalid Smart List match mode.");
  EXPECT_EQ(matchModeFailure(R"({"version":2,"matchMode":"all"})"), "Unsupported Smart List conditions document.");
}

}  // namespace
}  // namespace velmo
