/*
 * Tests the three JSON text columns that hold a recurrence rule's weekdays, monthly patterns and
 * yearly patterns. Encoding writes only the list that the rule's frequency uses and stores an
 * empty array in the others; each column then decodes on its own back into its list. Decoding days
 * is lenient and skips any entry that is not an integer, and patterns ignore unknown keys and a
 * null weekday. Every wrong shape, missing key or mistyped value throws FormatError with its own
 * message, as does text that is not JSON or that passes the parser's limits.
 */
#include "velmo/tasks/mappers/task_recurrence_rule_columns.h"

#include <functional>

#include <gtest/gtest.h>

#include "velmo/base/errors.h"

namespace velmo {
namespace {

using namespace std::chrono;
using Monthly = TaskRecurrenceMonthlyPattern;
using Yearly = TaskRecurrenceYearlyPattern;

// Carries days and both kinds of pattern whatever its frequency, as a rule
// whose frequency was changed in the editor does.
TaskRecurrenceRule ruleCarryingEverything(TaskRecurrenceFrequency frequency) {
  // The monthly and yearly lists each mix a pattern with a weekday and one without, so both object
  // shapes get written; the days are deliberately out of order.
  return {.frequency = frequency,
          .daysOfWeek = {5, 1},
          .monthlyPatterns = {{.ordinal = -1, .weekday = 5}, {.ordinal = 15}},
          .yearlyPatterns = {{.ordinal = 29, .month = 2}, {.ordinal = 2, .weekday = 1, .month = 3}},
          .startOn = 2024y / 5 / 31};
}

TEST(TaskRecurrenceRuleColumnsTest, WritesOnlyTheListOfTheRulesFrequencyAsCompactJson) {
  using enum TaskRecurrenceFrequency;
  struct Case {
    TaskRecurrenceFrequency frequency;
    TaskRecurrenceRuleColumns columns;
  };
  // Columns are daysOfWeek, monthlyPatterns, yearlyPatterns; keys come out sorted by name ("month"
  // before "ordinal"), an absent weekday is omitted rather than written as null, and daily keeps
  // no list at all.
  const Case cases[] = {
      {weekly, {"[5,1]", "[]", "[]"}},
      {monthly, {"[]", R"([{"ordinal":-1,"weekday":5},{"ordinal":15}])", "[]"}},
      {yearly, {"[]", "[]", R"([{"month":2,"ordinal":29},{"month":3,"ordinal":2,"weekday":1}])"}},
      {daily, {"[]", "[]", "[]"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeTaskRecurrenceRuleColumns(ruleCarryingEverything(c.frequency)), c.columns) << toString(c.frequency);
  }
}

// Decoding returns entries in written order, so [5,1] reads back as 5 then 1, not sorted.
TEST(TaskRecurrenceRuleColumnsTest, WrittenListsReadBackInTheirOrder) {
  const auto weekly = encodeTaskRecurrenceRuleColumns(ruleCarryingEverything(TaskRecurrenceFrequency::weekly));
  EXPECT_EQ(decodeTaskRecurrenceDaysOfWeek(weekly.daysOfWeek), (std::vector<int>{5, 1}));
  const auto monthly = encodeTaskRecurrenceRuleColumns(ruleCarryingEverything(TaskRecurrenceFrequency::monthly));
  EXPECT_EQ(decodeTaskRecurrenceMonthlyPatterns(monthly.monthlyPatterns),
            ruleCarryingEverything(TaskRecurrenceFrequency::monthly).monthlyPatterns);
  const auto yearly = encodeTaskRecurrenceRuleColumns(ruleCarryingEverything(TaskRecurrenceFrequency::yearly));
  EXPECT_EQ(decodeTaskRecurrenceYearlyPatterns(yearly.yearlyPatterns),
            ruleCarryingEverything(TaskRecurrenceFrequency::yearly).yearlyPatterns);
}

TEST(TaskRecurrenceRuleColumnsTest, DaysSkipEverythingThatIsNotAnInteger) {
  // Only 1 and 4 survive: a string, a fraction, null, a boolean, an object and an array are
  // skipped, 2.0 is skipped although whole, and 99999999999 does not fit an int.
  EXPECT_EQ(decodeTaskRecurrenceDaysOfWeek(R"([1, "2", 2.5, null, true, {}, [3], 4, 2.0, 99999999999])"),
            (std::vector<int>{1, 4}));
}

// A null weekday reads as an absent one, and the keys "note" and "x" are dropped without error.
TEST(TaskRecurrenceRuleColumnsTest, PatternsIgnoreANullWeekdayAndUnknownKeys) {
  EXPECT_EQ(decodeTaskRecurrenceMonthlyPatterns(R"([{"weekday":null,"ordinal":15,"note":"x"}])"),
            (std::vector<Monthly>{{.ordinal = 15}}));
  EXPECT_EQ(decodeTaskRecurrenceYearlyPatterns(R"([{"ordinal":-1,"month":12,"weekday":7,"x":1}])"),
            (std::vector<Yearly>{{.ordinal = -1, .weekday = 7, .month = 12}}));
}

TEST(TaskRecurrenceRuleColumnsTest, EachFaultFailsWithItsOwnMessage) {
  // Each decoder is wrapped to discard its result so all three fit the same std::function
  // signature in the table.
  const auto days = [](std::string_view json) { decodeTaskRecurrenceDaysOfWeek(json); };
  const auto monthly = [](std::string_view json) { decodeTaskRecurrenceMonthlyPatterns(json); };
  const auto yearly = [](std::string_view json) { decodeTaskRecurrenceYearlyPatterns(json); };
  struct Case {
    std::function<void(std::string_view)> decode;
    const char* json;
    const char* message;
  };
  // The order of checks shows in the messages: the top level must be an array, then each element
  // an object, then required keys must be present, then every key's value must be an integer,
  // where 2.0 fails for patterns although days merely skip it.
  const Case cases[] = {
      {days, R"({"1":1})", "Recurrence days must be a JSON array."},
      {monthly, R"({})", "Recurrence monthly patterns must be a JSON array."},
      {yearly, R"(3)", "Recurrence yearly patterns must be a JSON array."},
      {monthly, R"([{"ordinal":1},2])", "Recurrence pattern must be an object."},
      {yearly, R"([null])", "Recurrence pattern must be an object."},
      {monthly, R"([{"weekday":1}])", "Recurrence pattern needs \"ordinal\"."},
      {monthly, R"([{"ordinal":null}])", "Recurrence pattern needs \"ordinal\"."},
      {yearly, R"([{}])", "Recurrence pattern needs \"month\"."},  // before the missing ordinal
      {yearly, R"([{"month":2}])", "Recurrence pattern needs \"ordinal\"."},
      {monthly, R"([{"ordinal":2.0}])", "Recurrence pattern \"ordinal\" must be an integer."},
      {monthly, R"([{"ordinal":1,"weekday":"1"}])", "Recurrence pattern \"weekday\" must be an integer."},
      {yearly, R"([{"month":"2","ordinal":1}])", "Recurrence pattern \"month\" must be an integer."},
      {yearly, R"([{"month":2,"ordinal":true}])", "Recurrence pattern \"ordinal\" must be an integer."},
  };
  for (const auto& c : cases) {
    try {
      c.decode(c.json);
      // Reaching this line means nothing was thrown; a throw is caught below and its exact message
      // compared.
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const FormatError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.json;
    }
  }
}

TEST(TaskRecurrenceRuleColumnsTest, TextThatIsNotJsonIsAFormatError) {
  // A cut-off array, empty text and a second value after the first are all refused.
  EXPECT_THROW(decodeTaskRecurrenceDaysOfWeek("[1,"), FormatError);
  EXPECT_THROW(decodeTaskRecurrenceMonthlyPatterns(""), FormatError);
  EXPECT_THROW(decodeTaskRecurrenceYearlyPatterns("[] []"), FormatError);
  // Columns of replicated rows: a number no double holds, deep nesting, a huge text.
  EXPECT_THROW(decodeTaskRecurrenceDaysOfWeek("[1e400]"), FormatError);
  // -1e400 overflows a double just as 1e400 does.
  EXPECT_THROW(decodeTaskRecurrenceMonthlyPatterns(R"([{"ordinal":-1e400}])"), FormatError);
  // Five thousand levels of nested arrays exceed the parser's depth limit.
  EXPECT_THROW(decodeTaskRecurrenceDaysOfWeek(std::string(5000, '[') + std::string(5000, ']')), FormatError);
  // Whitespace alone makes this 100 KiB text too large, though it would parse as an empty array.
  EXPECT_THROW(decodeTaskRecurrenceYearlyPatterns("[" + std::string(100 * 1024, ' ') + "]"), FormatError);
}

}  // namespace
}  // namespace velmo
