/*
 * Checks isCompleteSmartListCondition against one row per condition kind and edge case, and
 * trimWhiteSpace against Unicode input; blank names and texts are judged after trimming.
 */
#include "velmo/tasks/domain/smart_list_condition_completeness.h"

#include <gtest/gtest.h>

#include "velmo/tasks/domain/white_space.h"

namespace velmo {
namespace {

using namespace std::chrono;

TEST(SmartListConditionCompletenessTest, ByKind) {
  struct Case {
    SmartListCondition condition;
    bool complete;
  };
  // Rows show the rules: an empty location, slot or status list is incomplete, as is a name or
  // text blank after trimming, a between range whose start follows its end (equal days pass), or a
  // negative day count (zero passes). The parameterless kinds listed are complete, and noneOf with
  // no tags is incomplete here even though matching accepts it.
  const Case cases[] = {
      {SmartListLocationCondition{}, false},
      {SmartListLocationCondition{{SmartListLocationInbox{}, SmartListLocationNoHome{}}}, true},
      {SmartListLocationCondition{{SmartListLocationInbox{}, SmartListLocationProject{" \t"}}}, false},
      {SmartListLocationCondition{{SmartListLocationArea{"\u00A0\u3000", true}}}, false},
      {SmartListLocationCondition{{SmartListLocationArea{"a", false}}}, true},
      {SmartListTimeOfDayCondition{}, false},
      {SmartListTimeOfDayCondition{{TaskWhenSlot::evening, TaskWhenSlot::day}}, false},
      {SmartListTimeOfDayCondition{{TaskWhenSlot::evening}}, true},
      {SmartListWhenBetween{2025y / 3 / 8, 2025y / 3 / 7}, false},
      {SmartListWhenBetween{2025y / 3 / 7, 2025y / 3 / 7}, true},
      {SmartListDeadlineBetween{2025y / 3 / 8, 2025y / 3 / 7}, false},
      {SmartListDeadlineBetween{2024y / 12 / 31, 2025y / 1 / 1}, true},
      {SmartListWhenWithinNextDays{0}, true},
      {SmartListWhenWithinNextDays{-1}, false},
      {SmartListDeadlineWithinNextDays{-1}, false},
      {SmartListCreatedCondition{-1}, false},
      {SmartListLastChangedCondition{-3}, false},
      {SmartListCompletedCondition{0}, true},
      {SmartListTagsCondition{SmartListSetOperator::noneOf, {}}, false},
      {SmartListTagsCondition{SmartListSetOperator::anyOf, {"a", " "}}, false},
      {SmartListTagsCondition{SmartListSetOperator::anyOf, {"a"}}, true},
      {SmartListStatusCondition{}, false},
      {SmartListStatusCondition{{TaskStatus::completed}}, true},
      {SmartListTitleOrNotesCondition{"  \n"}, false},
      {SmartListTitleOrNotesCondition{" x "}, true},
      {SmartListHasCondition{}, true},
      {SmartListNoTagsCondition{}, true},
      {SmartListExcludeDeferredProjectsCondition{}, true},
      {SmartListWhenRelative::fromOperator(SmartListWhenOperator::overdue), true},
      {SmartListWhenOnOrBefore{2025y / 3 / 7}, true},
      {SmartListDeadlineRelative::fromOperator(SmartListDeadlineOperator::none), true},
  };
  // The printed condition identifies a failing row.
  for (const auto& c : cases) EXPECT_EQ(isCompleteSmartListCondition(c.condition), c.complete) << toString(c.condition);
}

// Only white space at the ends is removed: the escapes at either end are trimmed, a zero-width
// space is kept, and a byte that is not valid UTF-8 stays while the space after x is still
// removed.
TEST(WhiteSpaceTest, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trimWhiteSpace(" \t\u00A0Report \u2003"), "Report");
  EXPECT_EQ(trimWhiteSpace("\uFEFFa b\n"), "a b");
  EXPECT_EQ(trimWhiteSpace("\u3000"), "");
  EXPECT_EQ(trimWhiteSpace("\u200Bx"), "\u200Bx");  // a zero-width space is not white space
  EXPECT_EQ(trimWhiteSpace("\xFFx "), "\xFFx");
}

}  // namespace
}  // namespace velmo
