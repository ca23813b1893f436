// The list model's values and the built-in lists' configurations.

#include <gtest/gtest.h>

#include "task_list_fixtures.h"
#include "velmo/task_list_shared/config/task_list_config.h"

namespace velmo {
namespace {

using namespace velmo::testing;
using std::chrono::year;

// Tests the list model's value types and the built-in list configurations: the pane state helpers,
// equality and text forms, the preference key and text of each task list source, the lookup of a
// list's config with its creation rules, and the placement a new task gets for a source. Several
// tests are tables of cases that share one check.
TEST(TaskListPaneStateTest, BaseTasksCountOpenTasksOrTheUnfilteredCount) {
  TaskListPaneReady onlyFinished{.completedTasks = tasks({"done"})};
  TaskListPaneReady filteredAway{.baseTaskCount = 3};
  // A ready state holding only completed tasks with a base count of zero has no base tasks, while
  // a base count of 3 with no tasks shown still has some; loading and error states count as having
  // them.
  EXPECT_FALSE(hasBaseTasks(onlyFinished));
  EXPECT_TRUE(hasBaseTasks(filteredAway));
  EXPECT_TRUE(hasBaseTasks(flat(tasks({"a"}))));
  EXPECT_TRUE(hasBaseTasks(TaskListPaneLoading{}));
  EXPECT_TRUE(hasBaseTasks(TaskListPaneError{"x"}));
}

TEST(TaskListPaneStateTest, EqualityComparesTasksByValueInOrderAndIdsAsSets) {
  TaskListPaneReady a = flat(tasks({"a", "b"}));
  TaskListPaneReady b = flat(tasks({"a", "b"}));  // other objects, same values
  // baseTaskIds is a std::set, so the order of insertion cannot affect equality, while the order
  // of the tasks and their values do.
  a.baseTaskIds = std::set<std::string>{"b", "a"};
  b.baseTaskIds = std::set<std::string>{"a", "b"};
  EXPECT_EQ(TaskListPaneState(a), TaskListPaneState(b));
  EXPECT_NE(TaskListPaneState(a), TaskListPaneState(flat(tasks({"b", "a"}))));
  Task renamed = *b.tasks[0];
  renamed.title = "other";
  // Putting in a new pointer to an edited copy makes the states unequal, so tasks compare by the
  // values they point to.
  b.tasks[0] = std::make_shared<const Task>(renamed);
  EXPECT_NE(TaskListPaneState(a), TaskListPaneState(b));
  EXPECT_EQ(toString(TaskListPaneState(TaskListPaneLoading{})), "TaskListPaneState.loading()");
}

TEST(TaskListSourceTest, PreferenceKeysAndTextForms) {
  struct Case {
    TaskListSource source;
    std::string key;
    std::string text;
  };
  // Smart lists and tag results prefix their id in the key, so one id under both kinds gives two
  // keys; areas and projects use the bare id.
  const std::vector<Case> cases{
      {InboxTaskListSource{}, "inbox", "InboxTaskListSource()"},
      {SystemTaskListSource{SystemTaskListId::today}, "today", "SystemTaskListSource(today)"},
      {AreaTaskListSource{"a1"}, "a1", "AreaTaskListSource(a1)"},
      {ProjectTaskListSource{"p1"}, "p1", "ProjectTaskListSource(p1)"},
      {SmartListTaskListSource{"s1"}, "smart:s1", "SmartListTaskListSource(s1)"},
      {TagResultsTaskListSource{"t1"}, "tag-results:t1", "TagResultsTaskListSource(t1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(preferenceKey(c.source), c.key);
    EXPECT_EQ(toString(c.source), c.text);
  }
  // Sources of different kinds with the same id are unequal, and a smart list is not a source that
  // new tasks can be created in.
  EXPECT_NE(TaskListSource(SmartListTaskListSource{"x"}), TaskListSource(TagResultsTaskListSource{"x"}));
  EXPECT_FALSE(asCreatable(SmartListTaskListSource{"x"}).has_value());
}

TEST(TaskListConfigTest, BuiltInListsHaveTheirBehaviourAndDestinations) {
  const auto& today = taskListConfigFor(SystemList::today);
  EXPECT_EQ(today.title, "Today");
  EXPECT_EQ(today.bodyMode, TaskListBodyMode::sectioned);
  EXPECT_EQ(today.taskList.dnd.reorderStrategy, TaskListReorderStrategy::todaySortKey);
  EXPECT_TRUE(today.projects.has_value());
  const auto& deadlines = taskListConfigFor(SystemList::deadlines);
  EXPECT_TRUE(deadlines.offersStartToday);
  EXPECT_FALSE(deadlines.taskList.dnd.reorderEnabled);
  EXPECT_EQ(deadlines.creation.deadlineDefault, TaskListCreationDeadlineDefault::today);
  EXPECT_TRUE(taskListConfigFor(SystemList::tomorrow).creation.selectionAddInheritsWhenSlot);
  EXPECT_FALSE(taskListConfigFor(SystemList::upcoming).creation.canCreate);
  // The lookup gives a reference, and the same object comes back on each call.
  EXPECT_EQ(&taskListConfigFor(SystemList::inbox), &taskListConfigFor(SystemList::inbox));
  // Casts each value from 0 through 7 to SystemList and expects a move destination for every one
  // of them.
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(taskMovementDestinationForSystemList(static_cast<SystemList>(i)).has_value()) << i;
  }
  EXPECT_EQ(taskMovementDestinationForSystemList(SystemList::logbook), TaskMovementDestination(TaskMovementCompleted{}));
}

TEST(TaskListConfigTest, CreationDefaultsRollOverTheYearAndPlacementsFollowTheSource) {
  const CalendarDay newYearsEve = year{2025} / 12 / 31;
  const auto& tomorrow = taskListConfigFor(SystemList::tomorrow).creation;
  // Tomorrow from 31 December 2025 is 1 January 2026, and the slot the caller passed is kept.
  EXPECT_EQ(resolveTaskListCreationWhen(tomorrow, TaskWhenSlot::evening, newYearsEve),
            (TaskWhenDate{year{2026} / 1 / 1, TaskWhenSlot::evening}));
  // The inbox config gives no when, whatever slot is passed.
  EXPECT_EQ(resolveTaskListCreationWhen(taskListConfigFor(SystemList::inbox).creation, TaskWhenSlot::morning, newYearsEve),
            std::nullopt);
  EXPECT_EQ(resolveTaskListCreationDeadline(taskListConfigFor(SystemList::deadlines).creation, newYearsEve), newYearsEve);
  // An area placement keeps the after id and drops the section; a project placement keeps the
  // section and leaves after empty; a smart list gives no placement.
  EXPECT_EQ(taskCreatePlacementFor(AreaTaskListSource{"a"}, "after", "section"),
            TaskCreatePlacement(TaskCreateAreaPlacement{"a", "after"}));
  EXPECT_EQ(taskCreatePlacementFor(ProjectTaskListSource{"p"}, std::nullopt, "s"),
            TaskCreatePlacement(TaskCreateProjectPlacement{"p", "s", std::nullopt}));
  EXPECT_EQ(taskCreatePlacementFor(SmartListTaskListSource{"s"}), std::nullopt);
}

}  // namespace
}  // namespace velmo
