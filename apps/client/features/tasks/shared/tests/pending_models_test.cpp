// Rows held in place while completions and moves settle.

#include <gtest/gtest.h>

#include "task_list_fixtures.h"
#include "velmo/task_list_shared/models/task_list/pending_task_completions.h"
#include "velmo/task_list_shared/models/task_list/pending_task_layouts.h"

namespace velmo {
namespace {

using namespace velmo::testing;

const Instant kNow = Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 2}};

class PendingTaskCompletionsTest : public ::testing::Test {
 protected:
  // Holds the task and renders the list once, as the pane does on completion.
  void complete(const TaskListPaneState& shown, const std::string& id) {
    const auto& list = readyOf(shown)->tasks;
    const auto found = std::ranges::find(list, id, [](const auto& t) { return t->id; });
    ASSERT_TRUE(completions.hold(*found, TaskStatus::completed, kNow));
    rendered = completions.apply(shown, nullptr);
  }
  // A data update: reconcile, then lay the holds over it given the last render.
  TaskListPaneState update(const TaskListPaneState& data) {
    completions.reconcile(data);
    rendered = completions.apply(data, &rendered);
    return rendered;
  }

  PendingTaskCompletions completions;
  TaskListPaneState rendered = TaskListPaneLoading{};
};

TEST_F(PendingTaskCompletionsTest, RepeatingAndExitingTasksAreNotHeld) {
  Task repeating = *task("r");
  repeating.hasRecurrence = true;
  EXPECT_FALSE(completions.hold(std::make_shared<const Task>(repeating), TaskStatus::completed, kNow));
  ASSERT_TRUE(completions.hold(task("a"), TaskStatus::completed, kNow));
  EXPECT_TRUE(completions.beginExit(flat({})));
  EXPECT_FALSE(completions.hold(task("a"), TaskStatus::canceled, kNow));
}

TEST_F(PendingTaskCompletionsTest, AHeldRowThatLeftTheDataComesBackBesideItsFormerNeighbours) {
  const TaskListPaneState data = flat(tasks({"a", "b", "c", "d"}));
  complete(data, "b");
  complete(rendered, "c");
  auto shown = readyOf(rendered)->tasks;
  EXPECT_EQ(shown[1]->status, TaskStatus::completed);
  EXPECT_EQ(shown[1]->completedAt, kNow);

  // The data drops b and c and a goes too: the run comes back before d.
  TaskListPaneReady next = flat(tasks({"d"}));
  next.baseTaskCount = 1;
  next.completedTasks = tasks({"b"});
  const auto after = update(next);
  EXPECT_EQ(layoutOf(after), (Layout{{"", {"b", "c", "d"}}}));
  EXPECT_EQ(readyOf(after)->baseTaskCount, 3u);
  EXPECT_TRUE(readyOf(after)->completedTasks.empty());
  // And it keeps that place across later updates.
  EXPECT_EQ(layoutOf(update(flat(tasks({"d", "e"})))), (Layout{{"", {"b", "c", "d", "e"}}}));
}

TEST_F(PendingTaskCompletionsTest, AHeldRowWhoseSectionIsGoneReturnsToTheSectionOfAFormerMate) {
  complete(sectioned({section("s1", tasks({"a", "b"})), section("s2", tasks({"c"}))}), "a");
  const auto after = update(sectioned({section("s2", tasks({"c"})), section("s3", tasks({"b"}))}));
  EXPECT_EQ(layoutOf(after), (Layout{{"s2", {"c"}}, {"s3", {"a", "b"}}}));
}

TEST_F(PendingTaskCompletionsTest, ReconcileAndReleaseDropOnlyTheHoldsTheyConcern) {
  complete(flat(tasks({"a", "b", "c"})), "a");
  complete(rendered, "b");
  complete(rendered, "c");
  ASSERT_TRUE(completions.markRestoring("b"));
  Task cDone = *task("c");
  cDone.status = TaskStatus::completed;
  completions.reconcile(flat({task("a"), task("b"), std::make_shared<const Task>(cDone)}));
  EXPECT_EQ(completions.taskIds(), (Ids{"a"}));  // b restoring and listed, c finished in the data

  ASSERT_TRUE(completions.hold(task("x"), TaskStatus::canceled, kNow));
  ASSERT_TRUE(completions.hold(task("y"), TaskStatus::completed, kNow));
  ASSERT_TRUE(completions.markRestoring("y"));
  completions.beginExit(flat({}));  // a and x start leaving
  ASSERT_TRUE(completions.hold(task("z"), TaskStatus::completed, kNow));
  EXPECT_TRUE(completions.releaseCompleting());
  EXPECT_EQ(completions.taskIds(), (Ids{"a", "x", "y"}));
  EXPECT_EQ(completions.exitingTaskIds(), (std::set<std::string>{"a", "x"}));
  EXPECT_TRUE(completions.finishExit("a"));
  EXPECT_FALSE(completions.finishExit("y"));
}

TEST_F(PendingTaskCompletionsTest, WithoutAPreviousRenderOnlyListedRowsArePresented) {
  ASSERT_TRUE(completions.hold(task("gone"), TaskStatus::completed, kNow));
  ASSERT_TRUE(completions.hold(task("a"), TaskStatus::canceled, kNow));
  const auto shown = completions.apply(flat(tasks({"a"})), nullptr);
  EXPECT_EQ(layoutOf(shown), (Layout{{"", {"a"}}}));
  EXPECT_EQ(readyOf(shown)->tasks[0]->status, TaskStatus::canceled);
}

TEST(PendingTaskLayoutsTest, AReorderStaysBesideItsNeighboursAndEndsWithTheData) {
  PendingTaskLayouts layouts;
  const TaskListPaneState data = flat(tasks({"a", "b", "c", "d"}));
  const auto hold = layouts.holdReorder({{"d"}, 1}, data);  // between a and b
  EXPECT_EQ(layoutOf(layouts.apply(data)), (Layout{{"", {"a", "d", "b", "c"}}}));
  // b is deleted before the write lands: d goes after a.
  EXPECT_EQ(layoutOf(layouts.apply(flat(tasks({"x", "a", "c", "d"})))), (Layout{{"", {"x", "a", "d", "c"}}}));
  // A second reorder is captured on the rendered state that shows the first.
  const auto second = layouts.holdReorder({{"c"}, 0}, layouts.apply(data));
  EXPECT_EQ(layoutOf(layouts.apply(data)), (Layout{{"", {"c", "a", "d", "b"}}}));
  EXPECT_FALSE(layouts.settle(hold, data, true));  // written, not shown yet
  EXPECT_TRUE(layouts.reconcile(data));            // the written hold goes anyway
  EXPECT_TRUE(layouts.reconcile(flat(tasks({"c", "a", "d", "b"}))));
  EXPECT_TRUE(layouts.empty());
  EXPECT_FALSE(layouts.settle(second, data, true));
}

TEST(PendingTaskLayoutsTest, FailedWritesAndSidebarDropsSettleAsTheDataAllows) {
  PendingTaskLayouts layouts;
  const TaskListPaneState data = flat(tasks({"a", "b"}));
  const auto failed = layouts.holdReorder({{"b"}, 0}, data);
  EXPECT_TRUE(layouts.settle(failed, data, false));
  EXPECT_EQ(layouts.apply(data), data);

  const auto departed = layouts.holdDepartedTasks({"a"});
  EXPECT_EQ(layoutOf(layouts.apply(data)), (Layout{{"", {"b"}}}));
  EXPECT_FALSE(layouts.settle(departed, data, true));  // no update since the drop: stays hidden
  EXPECT_EQ(layoutOf(layouts.apply(data)), (Layout{{"", {"b"}}}));

  const auto late = layouts.holdDepartedTasks({"b"});
  layouts.reconcile(flat(tasks({"b"})));
  EXPECT_TRUE(layouts.settle(late, data, true));  // an update came: b, still listed, reappears

  const auto drop = layouts.holdMembershipDrop({{"a"}, {"s1"}, "s2", {}});
  EXPECT_TRUE(layouts.hasUnsettledMembershipDrop());
  const TaskListPaneState moved = sectioned({section("s1", {}), section("s2", tasks({"a"}))});
  EXPECT_TRUE(layouts.settle(drop, moved, true));
  EXPECT_FALSE(layouts.hasUnsettledMembershipDrop());
}

TEST(PendingTaskLayoutsTest, ASectionMoveIsShownOnlyWithItsNeighboursOnEitherSide) {
  PendingTaskLayouts layouts;
  const TaskListPaneState data = sectioned({section("s1", {}), section("s2", {}), section("s3", {})});
  layouts.holdProjectSectionReorder({"s3", 1}, data);
  EXPECT_EQ(layoutOf(layouts.apply(data)), (Layout{{"s1", {}}, {"s3", {}}, {"s2", {}}}));
  EXPECT_FALSE(layouts.reconcile(sectioned({section("s3", {}), section("s1", {}), section("s2", {})})));
  EXPECT_TRUE(layouts.reconcile(sectioned({section("s1", {}), section("s3", {}), section("s2", {})})));
}

}  // namespace
}  // namespace velmo
