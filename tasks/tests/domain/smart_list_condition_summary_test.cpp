/*
 * Tests smartListConditionSummarySegments, which turns a match mode and a list of conditions into
 * SmartListSummarySegment parts, each a piece of text flagged as a value or not. Callers pass
 * lookups that name area, project and tag ids; summaryOf fakes them and joins each segment's
 * toString so an expected summary reads as one line.
 */
#include "velmo/tasks/domain/smart_list_condition_summary.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono;

// The summary as the examples write it: values between square brackets.
std::string summaryOf(const std::vector<SmartListCondition>& conditions,
                      SmartListMatchMode matchMode = SmartListMatchMode::all) {
  // The lookups go in the order area, project, tag, giving Area a, Project p and #a in the
  // expected lines.
  const auto segments = smartListConditionSummarySegments(
      matchMode, conditions, [](const std::string& id) { return "Area " + id; },
      [](const std::string& id) { return "Project " + id; }, [](const std::string& id) { return "#" + id; });
  std::string line;
  for (const auto& segment : segments) line += toString(segment);
  return line;
}

// The bool marks whether the segment is a value, the part that summaryOf shows in brackets.
SmartListSummarySegment text(std::string text) { return {std::move(text), false}; }
SmartListSummarySegment value(std::string text) { return {std::move(text), true}; }

TEST(SmartListConditionSummaryTest, SegmentsOfAStatusCondition) {
  const SmartListNameOf unused = [](const std::string& id) { return id; };
  const auto segments = smartListConditionSummarySegments(
      SmartListMatchMode::all,
      {SmartListStatusCondition{{TaskStatus::active, TaskStatus::completed, TaskStatus::canceled}}}, unused, unused,
      unused);
  // active reads as Open; labels are joined with a comma and the last pair with or, and only the
  // labels are values.
  EXPECT_EQ(segments, (std::vector<SmartListSummarySegment>{text("Status "), value("Open"), text(", "),
                                                            value("Completed"), text(" or "), value("Canceled")}));
}

// An empty list yields one text segment whatever the mode, with no Any of prefix.
TEST(SmartListConditionSummaryTest, NoConditionsWhateverTheMode) {
  const SmartListNameOf unused = [](const std::string& id) { return id; };
  for (auto mode : {SmartListMatchMode::all, SmartListMatchMode::any}) {
    EXPECT_EQ(smartListConditionSummarySegments(mode, {}, unused, unused, unused),
              std::vector<SmartListSummarySegment>{text("No conditions yet")});
  }
}

// Conditions are joined with a middle dot; the Any of prefix appears only in any mode with two or
// more conditions.
TEST(SmartListConditionSummaryTest, AnyOfPrefixOnlyForTwoOrMoreConditions) {
  const SmartListCondition noTags = SmartListNoTagsCondition{};
  const SmartListCondition today = SmartListDeadlineRelative::fromOperator(SmartListDeadlineOperator::today);
  EXPECT_EQ(summaryOf({noTags}, SmartListMatchMode::any), "No [Tags]");
  EXPECT_EQ(summaryOf({noTags, today}, SmartListMatchMode::any), "Any of: No [Tags] · Deadline [Today]");
  EXPECT_EQ(summaryOf({noTags, today}, SmartListMatchMode::all), "No [Tags] · Deadline [Today]");
}

TEST(SmartListConditionSummaryTest, EachKindOfCondition) {
  using enum SmartListWhenOperator;
  struct Case {
    SmartListCondition condition;
    std::string summary;
  };
  // Lists of up to three are joined with commas and or, or with and for allOf; longer lists show
  // the first two and +N, so four locations give +2 and five tags +3, and the repeated Inbox is
  // not merged. An empty list leaves only the lead-in text. Years print with four digits, so 987
  // becomes 0987; counts say day for 1 and days otherwise, including 0 and -2; the search text
  // keeps its spaces inside quotes.
  const Case cases[] = {
      {SmartListLocationCondition{{SmartListLocationInbox{}, SmartListLocationArea{"a", true}}, false},
       "In [Inbox] or [Area a]"},
      {SmartListLocationCondition{{SmartListLocationNoHome{}, SmartListLocationProject{"p"}, SmartListLocationInbox{}},
                                  true},
       "Not in [No home], [Project p] or [Inbox]"},
      {SmartListLocationCondition{{SmartListLocationInbox{}, SmartListLocationNoHome{}, SmartListLocationInbox{},
                                   SmartListLocationProject{"p"}}},
       "In [Inbox], [No home] +2"},
      {SmartListLocationCondition{}, "In "},
      {SmartListExcludeDeferredProjectsCondition{}, "Exclude [deferred Projects]"},
      {SmartListWhenRelative::fromOperator(today), "When [Today]"},
      {SmartListWhenRelative::fromOperator(thisEvening), "When [This evening]"},
      {SmartListWhenRelative::fromOperator(tomorrow), "When [Tomorrow]"},
      {SmartListWhenRelative::fromOperator(anytime), "When [Anytime]"},
      {SmartListWhenRelative::fromOperator(someday), "When [Someday]"},
      {SmartListWhenRelative::fromOperator(noDate), "When [not set]"},
      {SmartListWhenRelative::fromOperator(overdue), "When [Overdue]"},
      {SmartListWhenWithinNextDays{1}, "When within [1 day]"},
      {SmartListWhenOnOrBefore{2025y / 3 / 7}, "When on or before [2025-03-07]"},
      {SmartListWhenBetween{987y / 1 / 5, 2025y / 12 / 31}, "When [0987-01-05] to [2025-12-31]"},
      {SmartListTimeOfDayCondition{{TaskWhenSlot::day, TaskWhenSlot::evening}}, "Time of day [Day] or [Evening]"},
      {SmartListDeadlineRelative::fromOperator(SmartListDeadlineOperator::overdue), "Deadline [Overdue]"},
      {SmartListDeadlineRelative::fromOperator(SmartListDeadlineOperator::thisWeek), "Deadline [This week]"},
      {SmartListDeadlineRelative::fromOperator(SmartListDeadlineOperator::none), "No [Deadline]"},
      {SmartListDeadlineWithinNextDays{-2}, "Deadline within [-2 days]"},
      {SmartListDeadlineBetween{2025y / 3 / 1, 2025y / 3 / 7}, "Deadline [2025-03-01] to [2025-03-07]"},
      {SmartListTagsCondition{SmartListSetOperator::allOf, {"a", "b"}}, "Tagged [#a] and [#b]"},
      {SmartListTagsCondition{SmartListSetOperator::anyOf, {"a", "b", "c"}}, "Tagged [#a], [#b] or [#c]"},
      {SmartListTagsCondition{SmartListSetOperator::noneOf, {"a", "b", "c", "d", "e"}}, "Not tagged [#a], [#b] +3"},
      {SmartListTagsCondition{SmartListSetOperator::noneOf, {}}, "Not tagged "},
      {SmartListStatusCondition{{TaskStatus::active}}, "Status [Open]"},
      {SmartListTitleOrNotesCondition{"report  "}, "Title or notes contain [\"report  \"]"},
      {SmartListHasCondition{SmartListHasProperty::unfinishedChecklistItems, SmartListHasOperator::has},
       "Has [Unfinished checklist items]"},
      {SmartListHasCondition{SmartListHasProperty::whenDate, SmartListHasOperator::doesntHave},
       "Doesn't have [When date]"},
      {SmartListCreatedCondition{1}, "Created in the last [1 day]"},
      {SmartListCreatedCondition{0}, "Created in the last [0 days]"},
      {SmartListLastChangedCondition{30}, "Last changed more than [30 days] ago"},
      {SmartListCompletedCondition{7}, "Completed in the last [7 days]"},
  };
  // The printed condition identifies a failing row.
  for (const auto& c : cases) EXPECT_EQ(summaryOf({c.condition}), c.summary) << toString(c.condition);
}

}  // namespace
}  // namespace velmo
