// Reorder and membership previews and the merge of a visible reorder into
// the stored order.

#include <gtest/gtest.h>

#include "task_list_fixtures.h"
#include "velmo/task_list_shared/models/task_list/task_reorder_events.h"

namespace velmo {
namespace {

using namespace velmo::testing;

// Tests the plain reorder helpers: applying a reorder to a flat task list, previewing a reorder or
// a membership drop on sectioned state, deciding whether a section takes a drop, and merging a
// visible reorder into a stored order that has hidden tasks. Each helper takes values and gives
// back new state, so the cases compare the ids or the layouts that come out.
TEST(ApplyTaskReorderEventTest, FlatMoves) {
  struct Case {
    Ids moved;
    std::size_t index;
    Ids result;
  };
  // Moved ids come out first and the index counts in what remains: without B and D the list is
  // A,C,E, and index 2 falls after C; 99 puts A at the end; unknown or empty moves change nothing.
  const std::vector<Case> cases{
      {{"B", "D"}, 2, {"A", "C", "B", "D", "E"}},
      {{"D", "B"}, 0, {"B", "D", "A", "C", "E"}},  // the block keeps its order in the list
      {{"A"}, 99, {"B", "C", "D", "E", "A"}},
      {{"A", "B", "C", "D", "E"}, 3, {"A", "B", "C", "D", "E"}},
      {{"missing"}, 0, {"A", "B", "C", "D", "E"}},
      {{}, 0, {"A", "B", "C", "D", "E"}},
  };
  for (const auto& c : cases) {
    const TaskReorderEvent event{c.moved, c.index};
    EXPECT_EQ(idsOf(applyTaskReorderEvent(event, tasks({"A", "B", "C", "D", "E"}))), c.result) << toString(event);
  }
}

TEST(ApplyTaskReorderPreviewTest, SectionedMoves) {
  const auto ready = sectioned({section("morning", tasks({"a", "b"})), section("evening", tasks({"c", "d"}))});
  struct Case {
    TaskReorderEvent event;
    Layout layout;
  };
  const std::vector<Case> cases{
      {{{"a"}, 1, "morning", "evening"}, {{"morning", {"b"}}, {"evening", {"c", "a", "d"}}}},
      {{{"d", "a", "gone"}, 0, "morning", "morning"}, {{"morning", {"d", "a", "b"}}, {"evening", {"c"}}}},
      // No or an unknown destination: the sections stay until the write settles.
      {{{"a"}, 0, "morning", std::nullopt}, {{"morning", {"a", "b"}}, {"evening", {"c", "d"}}}},
      {{{"a"}, 0, "morning", "deleted"}, {{"morning", {"a", "b"}}, {"evening", {"c", "d"}}}},
  };
  for (const auto& c : cases) {
    const auto preview = applyTaskReorderPreview(c.event, ready);
    EXPECT_EQ(layoutOf(preview), c.layout) << toString(c.event);
    // The preview's flat tasks must match its sections read in order.
    EXPECT_EQ(preview.tasks, tasksOfSections(preview.sections));
  }
}

TEST(MembershipPreviewTest, AppendsToTheDestinationUntilTheDataShowsTheDrop) {
  const TaskListPaneState state = sectioned({section("s1", tasks({"a", "b"})), section("s2", tasks({"c"}))});
  const TaskSectionMembershipDropEvent drop{{"a", "ghost"}, {"s1"}, "s2", {3, 4}};
  // a leaves s1 and is appended to s2; ghost is in no section and is dropped.
  EXPECT_EQ(layoutOf(applyTaskSectionMembershipPreview(drop, state)), (Layout{{"s1", {"b"}}, {"s2", {"c", "a"}}}));

  const TaskListPaneState caughtUp = sectioned({section("s1", tasks({"b"})), section("s2", tasks({"a", "c"}))});
  // Once the data already shows a in s2, the preview leaves it where it is instead of appending it
  // again.
  EXPECT_EQ(layoutOf(applyTaskSectionMembershipPreview({{"a"}, {"s1"}, "s2", {}}, caughtUp)),
            (Layout{{"s1", {"b"}}, {"s2", {"a", "c"}}}));
  // An unknown destination gives back the state unchanged.
  EXPECT_EQ(applyTaskSectionMembershipPreview({{"a"}, {"s1"}, "nowhere", {}}, state), state);
}

TEST(MembershipPreviewTest, DropsOntoTheSectionThatHoldsEveryTaskAreRefused) {
  const std::vector<TaskSection> sections{section("s1", tasks({"a", "b"})), section("s2", tasks({"c"}))};
  // s1 refuses tasks all already in it, ids it cannot find, an empty list, and any drop once
  // acceptsMembershipDrop is false; a mix that brings in c from s2 is taken.
  EXPECT_FALSE(canAcceptTaskSectionMembershipDrop("s1", sections, {"a", "b"}));
  EXPECT_TRUE(canAcceptTaskSectionMembershipDrop("s1", sections, {"a", "c"}));
  EXPECT_FALSE(canAcceptTaskSectionMembershipDrop("s1", sections, {"a", "unknown"}));
  EXPECT_FALSE(canAcceptTaskSectionMembershipDrop("s1", sections, {}));
  auto closed = sections;
  closed[0].acceptsMembershipDrop = false;
  EXPECT_FALSE(canAcceptTaskSectionMembershipDrop("s1", closed, {"c"}));
  EXPECT_EQ(sourceSectionIdForMovedTasks({"c"}, sections), "s2");
  // When no section holds the tasks, the first section's id is given.
  EXPECT_EQ(sourceSectionIdForMovedTasks({"unknown"}, sections), "s1");
}

TEST(OrderedTaskIdsAfterVisibleReorderTest, HiddenTasksKeepTheirSlots) {
  const Ids full{"A", "x", "B", "y", "C"};
  // A, B and C fill the visible slots 0, 2 and 4 in their new order C, A, B, while x and y stay at
  // 1 and 3.
  EXPECT_EQ(orderedTaskIdsAfterVisibleReorder({{"C"}, 0}, full, flat(tasks({"A", "B", "C"}))),
            (Ids{"C", "x", "A", "y", "B"}));
  // A held completed row the store lacks does not count.
  EXPECT_EQ(orderedTaskIdsAfterVisibleReorder({{"A"}, 3}, full, flat(tasks({"A", "held", "B", "C"}))),
            (Ids{"B", "x", "C", "y", "A"}));
  EXPECT_EQ(orderedTaskIdsAfterVisibleReorder({{"C"}, 0}, full, flat({})), full);
  // An empty visible list, or one with a repeated id, leaves the stored order as it is.
  EXPECT_EQ(orderedTaskIdsAfterVisibleReorder({{"C"}, 0}, full, flat(tasks({"A", "C", "C"}))), full);
}

}  // namespace
}  // namespace velmo
