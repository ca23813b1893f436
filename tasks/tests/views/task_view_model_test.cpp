/*
 * Checks the pure rules of task views: which filters count as valid for their kind, which filter
 * fields a system list offers, and the default views a list starts with. It also checks the
 * fallback when the active id names no view, and the storage keys, labels and toString text of the
 * view enums.
 */
#include <gtest/gtest.h>

#include "velmo/tasks/views/task_view_state.h"

namespace velmo {
namespace {

using namespace std::chrono;

// Value-free operators such as isEmpty and tags none need no value, while contains and anyOf do.
// Date ranges need both ends in order, and a start equal to its end passes.
TEST(TaskViewFilterTest, ValidityPerKind) {
  const CalendarDay may3 = 2024y / 5 / 3;
  const CalendarDay may4 = 2024y / 5 / 4;
  struct Case {
    const char* name;
    TaskViewFilter filter;
    bool valid;
  };
  const Case cases[] = {
      {"title contains blanks", TaskViewTitleFilter{"t", TaskViewTitleOperator::contains, "   "}, false},
      {"title contains text", TaskViewTitleFilter{"t", TaskViewTitleOperator::contains, " a "}, true},
      {"title is-empty, no value", TaskViewTitleFilter{"t", TaskViewTitleOperator::isEmpty, std::nullopt}, true},
      {"status", TaskViewStatusFilter{"s"}, true},
      {"tags none without ids", TaskViewTagsFilter{"g", TaskViewTagsOperator::none, {}}, true},
      {"tags any-of without ids", TaskViewTagsFilter{"g", TaskViewTagsOperator::anyOf, {}}, false},
      {"area without ids", TaskViewAreaFilter{"a", TaskViewAreaOperator::anyOf, {}}, false},
      {"project with ids", TaskViewProjectFilter{"p", TaskViewProjectOperator::noneOf, {"p1"}}, true},
      {"has without value", TaskViewHasFilter{"h", std::nullopt}, false},
      {"one-day range", TaskViewDeadlineFilter{"d", TaskViewDateRangeFilter{may3, may3}}, true},
      {"backwards range", TaskViewDeadlineFilter{"d", TaskViewDateRangeFilter{may4, may3}}, false},
      {"open range", TaskViewWhenFilter{"w", TaskViewDateRangeFilter{may3, std::nullopt}}, false},
      {"relative", TaskViewWhenFilter{"w", TaskViewRelativeDateFilter<TaskViewWhenRelative>{TaskViewWhenRelative::noDate}},
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(isTaskViewFilterValid(c.filter), c.valid) << c.name;
}

TEST(TaskViewFilterTest, WhenIsOfferedOnlyOnDeadlinesAndLogbook) {
  // Every system list offers the deadline field; only deadlines and logbook offer when.
  for (const auto list : allValues<SystemTaskListId>()) {
    const bool offered = list == SystemTaskListId::deadlines || list == SystemTaskListId::logbook;
    EXPECT_EQ(taskViewFilterFieldAvailable(list, TaskViewFilterField::when), offered) << toString(list);
    EXPECT_TRUE(taskViewFilterFieldAvailable(list, TaskViewFilterField::deadline));
  }
}

TEST(TaskViewStateTest, InitialStateFollowsTheListDefaults) {
  // The deadlines list starts with a single view, "All", grouped by its deadline timeline.
  const auto deadlines = TaskViewState::initial(SystemTaskListScope{SystemTaskListId::deadlines});
  ASSERT_EQ(deadlines.views.size(), 1u);
  EXPECT_EQ(deadlines.activeViewId, "all");
  EXPECT_EQ(deadlines.views[0].name, "All");
  EXPECT_EQ(deadlines.views[0].group, TaskViewGroup::deadlineTimeline);

  const auto someday = TaskViewState::initial(SystemTaskListScope{SystemTaskListId::someday});
  // Someday hides the task's home and shows tags, with no grouping.
  EXPECT_FALSE(someday.views[0].display.rowFields.showTaskHome);
  EXPECT_TRUE(someday.views[0].display.rowFields.showTags);
  EXPECT_EQ(someday.views[0].group, TaskViewGroup::none);
}

TEST(TaskViewStateTest, AnActiveIdNamingNoViewGivesTheUngroupedDefault) {
  auto state = TaskViewState::initial(SystemTaskListScope{SystemTaskListId::deadlines});
  state.activeViewId = "gone";
  // An unknown active id falls back to the "all" view with no grouping, even on the deadlines
  // list.
  EXPECT_EQ(state.activeView().id, "all");
  EXPECT_EQ(state.activeView().group, TaskViewGroup::none);
}

TEST(TaskViewEnumsTest, KeysAndLabelsBelongToTheirOwnSet) {
  // Two enums share the key "is-not", and tryParse resolves it within the enum it is given.
  EXPECT_EQ(storageKey(TaskViewTitleOperator::isNotEqual), "is-not");
  EXPECT_EQ(storageKey(TaskViewStatusOperator::isNot), "is-not");
  EXPECT_EQ(tryParse<TaskViewStatusOperator>("is-not"), TaskViewStatusOperator::isNot);
  // Labels are display text that can differ from the field name.
  EXPECT_EQ(label(TaskViewFilterField::deadline), "Due Date");
  EXPECT_EQ(label(TaskViewWhenRelative::noDate), "No Date");
  EXPECT_EQ(toString(TaskViewGroup::deadlineTimeline), "TaskViewGroup.deadlineTimeline");
}

}  // namespace
}  // namespace velmo
