/*
 * Checks how task-view filters, sorts and groups are read from and written to their stored JSON
 * text. Decoding never fails as a whole: text that is not a JSON array yields no filters, and each
 * unreadable element is skipped while the rest are kept. Decoding also drops filters the given
 * list does not offer, and drops later repeats of single-use fields. Encoding writes keys in a
 * fixed order, and valid filters survive a round trip unchanged.
 */
#include <gtest/gtest.h>

#include "velmo/tasks/views/task_view_storage.h"

namespace velmo {
namespace {

using namespace std::chrono;

// The ids of the filters read back from the stored text.
std::vector<std::string> keptIds(std::string_view text, SystemTaskListId list = SystemTaskListId::logbook) {
  // Logbook is the default list because it offers every field, when included, so only element
  // errors cause drops.
  std::vector<std::string> ids;
  for (const auto& filter : decodeTaskViewFilters(text, list)) ids.push_back(idOf(filter));
  return ids;
}

using Ids = std::vector<std::string>;

TEST(TaskViewStorageTest, TextThatIsNoArrayGivesNoFilters) {
  // An empty array, empty text, truncated JSON and a lone object all give no filters.
  for (const char* text : {"[]", "", "[{\"field\":\"status\"", "{\"field\":\"status\",\"id\":\"a\",\"status\":\"active\"}"}) {
    EXPECT_TRUE(decodeTaskViewFilters(text, SystemTaskListId::today).empty()) << text;
  }
}

TEST(TaskViewStorageTest, UnreadableElementsAreSkippedAndTheRestKept) {
  struct Case {
    const char* name;
    const char* element;
    bool kept;
  };
  // Status and area default their operator when it is missing, but project does not. Tags none
  // needs its list present, even when empty. A single non-string tag id drops the whole element.
  // The relative "no-date" is accepted for when and refused for deadline.
  const Case cases[] = {
      {"no id", R"({"field":"status","status":"active"})", false},
      {"empty id", R"({"field":"status","id":"","status":"active"})", false},
      {"numeric field", R"({"field":3,"id":"x"})", false},
      {"unknown field", R"({"field":"colour","id":"x"})", false},
      {"title of blanks", R"({"field":"title","id":"x","operator":"is","value":"  "})", false},
      {"title is-empty", R"({"field":"title","id":"x","operator":"is-empty"})", true},
      {"title with numeric value", R"({"field":"title","id":"x","operator":"is","value":4})", false},
      {"status without operator", R"({"field":"status","id":"x","status":"completed"})", true},
      {"status archived", R"({"field":"status","id":"x","status":"archived"})", false},
      {"area without operator", R"({"field":"area","id":"x","areaIds":["a"]})", true},
      {"project without operator", R"({"field":"project","id":"x","projectIds":["a"]})", false},
      {"tags none, no ids", R"({"field":"tags","id":"x","operator":"none","tagIds":[]})", true},
      {"tags any-of, no ids", R"({"field":"tags","id":"x","operator":"any-of","tagIds":[]})", false},
      {"tags with a number", R"({"field":"tags","id":"x","operator":"any-of","tagIds":["a",3]})", false},
      {"tags none, no list", R"({"field":"tags","id":"x","operator":"none"})", false},
      {"range start after end",
       R"({"field":"deadline","id":"x","mode":"date-range","start":"2024-05-04","end":"2024-05-03"})", false},
      {"range without end", R"({"field":"deadline","id":"x","mode":"date-range","start":"2024-05-04","end":null})",
       false},
      {"thirtieth of February", R"({"field":"deadline","id":"x","mode":"date","date":"2024-02-30"})", false},
      {"deadline relative of when", R"({"field":"deadline","id":"x","mode":"relative","relative":"no-date"})", false},
      {"when relative", R"({"field":"when","id":"x","mode":"relative","relative":"no-date"})", true},
      {"has without value", R"({"field":"has","id":"x"})", false},
      {"has unknown value", R"({"field":"has","id":"x","has":"colour"})", false},
      {"has notes", R"({"field":"has","id":"x","has":"notes"})", true},
  };
  for (const auto& c : cases) {
    // A valid element follows each case, so keeping "after" shows a bad element is skipped without
    // ending the decode.
    const std::string text = std::string("[") + c.element + R"(,{"field":"tags","id":"after","operator":"none","tagIds":[]}])";
    const Ids expected = c.kept ? Ids{"x", "after"} : Ids{"after"};
    EXPECT_EQ(keptIds(text), expected) << c.name;
  }
}

TEST(TaskViewStorageTest, StatusWithoutOperatorReadsAsIs) {
  const auto filters = decodeTaskViewFilters(R"([{"field":"status","id":"s","status":"canceled"}])", SystemTaskListId::today);
  ASSERT_EQ(filters.size(), 1u);
  // A missing status operator is read as isEqual.
  EXPECT_EQ(filters[0], TaskViewFilter(TaskViewStatusFilter{"s", TaskViewStatusOperator::isEqual, TaskStatus::canceled}));
}

TEST(TaskViewStorageTest, WhenFiltersAreDroppedWhereTheListDoesNotOfferThem) {
  const char* text = R"([{"field":"when","id":"w","mode":"relative","relative":"today"}])";
  // The same text is dropped for today and kept for logbook.
  EXPECT_EQ(keptIds(text, SystemTaskListId::today), Ids{});
  EXPECT_EQ(keptIds(text, SystemTaskListId::logbook), Ids{"w"});
}

TEST(TaskViewStorageTest, OnlyTheFirstFilterOfASingleFieldIsKept) {
  // Only the first status filter survives, while repeated title filters are all kept.
  EXPECT_EQ(keptIds(R"([{"field":"status","id":"a","status":"active"},{"field":"status","id":"b","status":"active"},
                       {"field":"title","id":"c","operator":"is-empty"},{"field":"title","id":"d","operator":"is-empty"}])"),
            (Ids{"a", "c", "d"}));
}

TEST(TaskViewStorageTest, ValidFiltersComeBackAsTheyWereWritten) {
  const std::vector<TaskViewFilter> filters = {
      TaskViewTitleFilter{"1", TaskViewTitleOperator::startsWith, " Buy"},
      TaskViewTitleFilter{"2", TaskViewTitleOperator::isNotEmpty, std::nullopt},
      TaskViewStatusFilter{"3", TaskViewStatusOperator::isNot, TaskStatus::completed},
      TaskViewWhenFilter{"4", TaskViewExactDateFilter{2025y / 2 / 28}},
      TaskViewDeadlineFilter{"5", TaskViewDateRangeFilter{2025y / 1 / 1, 2025y / 1 / 31}},
      TaskViewDeadlineFilter{"6", TaskViewRelativeDateFilter<TaskViewDeadlineRelative>{TaskViewDeadlineRelative::overdue}},
      TaskViewAreaFilter{"7", TaskViewAreaOperator::noneOf, {"a1", "a2"}},
      TaskViewProjectFilter{"8", TaskViewProjectOperator::anyOf, {"p1"}},
      TaskViewTagsFilter{"9", TaskViewTagsOperator::allOf, {"t1", "t2"}},
      TaskViewHasFilter{"10", TaskViewHasValue::recurrence},
  };
  EXPECT_EQ(decodeTaskViewFilters(encodeTaskViewFilters(filters), SystemTaskListId::logbook), filters);
}

TEST(TaskViewStorageTest, EncodingWritesKeysInTheirFixedOrder) {
  // Keys follow the order field, id, then the kind's own keys. An absent title value is left out,
  // while an open range end is written as null. Filters that decoding would drop, such as an open
  // range or has without a value, are still written.
  EXPECT_EQ(encodeTaskViewFilters({TaskViewTitleFilter{"t", TaskViewTitleOperator::isEmpty, std::nullopt},
                                   TaskViewWhenFilter{"w", TaskViewDateRangeFilter{2025y / 3 / 1, std::nullopt}},
                                   TaskViewHasFilter{"h", std::nullopt}}),
            R"([{"field":"title","id":"t","operator":"is-empty"},)"
            R"({"field":"when","id":"w","mode":"date-range","start":"2025-03-01","end":null},)"
            R"({"field":"has","id":"h"}])");
}

TEST(TaskViewStorageTest, UnknownSortAndGroupKeysFallBack) {
  EXPECT_EQ(decodeTaskViewSort("title-ascending"), TaskViewSort::titleAscending);
  // Sort keys are read only in their hyphenated form, and anything else gives none.
  EXPECT_EQ(decodeTaskViewSort("titleAscending"), TaskViewSort::none);
  EXPECT_EQ(decodeTaskViewGroup("when-date", SystemTaskListScope{SystemTaskListId::today}), TaskViewGroup::whenDate);
  // An unknown group key falls back to the list's default group: the deadline timeline for
  // deadlines, none for today.
  EXPECT_EQ(decodeTaskViewGroup("?", SystemTaskListScope{SystemTaskListId::deadlines}), TaskViewGroup::deadlineTimeline);
  EXPECT_EQ(decodeTaskViewGroup("?", SystemTaskListScope{SystemTaskListId::today}), TaskViewGroup::none);
}

}  // namespace
}  // namespace velmo
