/*
 * Drives LocalTaskViewRepository, which stores view rows for each list and publishes a
 * TaskViewState for each list scope it is asked to watch. Tests subscribe through follow(), which
 * records every emitted state and counts stream errors. They then make writes and check both the
 * stored task_views and active_task_views rows and the latest state. Each list has a built-in
 * "all" view that exists in state without a row, and a row for it is written only when a change
 * needs one. Writes go through single calls or through applyWrites, which commits a batch all or
 * none.
 */
#include <gtest/gtest.h>

#include "repositories/repository_fixture.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/repositories/task_view_repository.h"

namespace velmo::testing {
namespace {

const SystemTaskListScope kToday{SystemTaskListId::today};
const SystemTaskListScope kDeadlines{SystemTaskListId::deadlines};

class TaskViewRepositoryTest : public RepositoryFixture {
 protected:
  // Builds a view config with default display options.
  TaskViewConfig view(const std::string& id, const std::string& name) {
    return TaskViewConfig{.id = id, .name = name, .display = TaskViewDisplayOptions{}};
  }

  // Follows a list's states for the whole test.
  void follow(const SystemTaskListScope& scope) {
    // The subscription is kept in a member so it stays live after this call returns; states and
    // errors are what the tests inspect.
    subscription = views.watchScope(scope).subscribe([this](const TaskViewState& state) { states.push_back(state); },
                                                     [this](std::exception_ptr) { ++errors; });
  }

  // Reads the newest state, so at least one state must have been emitted.
  std::vector<std::string> viewIds() const {
    std::vector<std::string> ids;
    for (const auto& v : states.back().views) ids.push_back(v.id);
    return ids;
  }

  // at(0) throws when no stored row has this id.
  TaskView storedRow(const std::string& id) { return db.taskViews().select("WHERE id = ?", {id}).at(0); }

  LocalTaskViewRepository views{db, LocalTaskScope{kScope, kScope}, clock.asClock()};
  std::vector<TaskViewState> states;
  int errors = 0;
  Subscription subscription;
};

// Subscribing emits the initial state at once, and the deadlines list's built-in view groups by
// its timeline.
TEST_F(TaskViewRepositoryTest, AListWithoutRowsShowsOnlyItsBuiltInView) {
  follow(kDeadlines);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0], TaskViewState::initial(kDeadlines));
  EXPECT_EQ(states[0].views[0].group, TaskViewGroup::deadlineTimeline);
}

TEST_F(TaskViewRepositoryTest, ChangingTheBuiltInViewStoresItsDefaultRowFirst) {
  follow(kDeadlines);
  // The built-in view has no row yet, so the update first writes its default row (position 0, name
  // All, the list's grouping) and applies the sort on top.
  ASSERT_TRUE(views.updateView(kDeadlines, "all", {.sort = TaskViewSort::titleAscending}));

  const TaskView row = storedRow(taskViewAllId("deadlines", kScope));
  EXPECT_EQ(row.position, 0);
  EXPECT_EQ(row.name, "All");
  EXPECT_EQ(row.groupKey, "deadline-timeline");
  EXPECT_EQ(row.sortKey, "title-ascending");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[1].views.size(), 1u);
  // The state still names the view "all", while the stored row's id comes from taskViewAllId.
  EXPECT_EQ(states[1].views[0].id, "all");
  EXPECT_EQ(states[1].views[0].sort, TaskViewSort::titleAscending);
}

TEST_F(TaskViewRepositoryTest, AnUpdateWithNoChangesWritesNothing) {
  // An empty patch neither fails nor creates the built-in view's row.
  ASSERT_TRUE(views.updateView(kToday, "all", {}));
  EXPECT_TRUE(db.taskViews().select().empty());
}

TEST_F(TaskViewRepositoryTest, ReorderWritesOnlyTheRowsWhosePositionChanged) {
  ASSERT_TRUE(views.createView(kToday, view("A", "A"), 1));
  ASSERT_TRUE(views.createView(kToday, view("B", "B"), 2));
  const std::string createdAt = nowText();
  clock.advance(std::chrono::minutes(1));

  // Positions follow list index plus one. B at index 1 keeps position 2 and is not rewritten, so
  // its updatedAt stays at creation time, while A at index 2 moves from 1 to 3. The "all" entry
  // gets no row.
  ASSERT_TRUE(views.reorderViews(kToday, {"all", "B", "A"}));
  EXPECT_EQ(storedRow("A").position, 3);
  EXPECT_EQ(storedRow("A").updatedAt, nowText());
  EXPECT_EQ(storedRow("B").position, 2);
  EXPECT_EQ(storedRow("B").updatedAt, createdAt);
  EXPECT_TRUE(db.taskViews().select("WHERE id = ?", {taskViewAllId("today", kScope)}).empty());
}

TEST_F(TaskViewRepositoryTest, ADeletedActiveViewFallsBackToAll) {
  follow(kToday);
  ASSERT_TRUE(views.createView(kToday, view("B", "Work"), 1));
  ASSERT_TRUE(views.setActiveView(kToday, "B"));
  EXPECT_EQ(states.back().activeViewId, "B");

  // The state falls back to "all", but the stored active choice still points at B.
  ASSERT_TRUE(views.deleteView(kToday, "B"));
  EXPECT_EQ(states.back().activeViewId, "all");
  EXPECT_EQ(db.activeTaskViews().select().at(0).viewId, "B");
}

TEST_F(TaskViewRepositoryTest, AnActiveChoiceWaitsForAViewRow) {
  follow(kToday);
  // The choice is stored even though no view B exists, and the state keeps "all" until the row
  // appears.
  ASSERT_TRUE(views.setActiveView(kToday, "B"));
  EXPECT_EQ(db.activeTaskViews().select().size(), 1u);
  EXPECT_EQ(states.size(), 1u) << "an equal state is not emitted again";

  ASSERT_TRUE(views.createView(kToday, view("B", "Work"), 1));
  EXPECT_EQ(states.back().activeViewId, "B");
  EXPECT_EQ(viewIds(), (std::vector<std::string>{"all", "B"}));
}

TEST_F(TaskViewRepositoryTest, ABatchCommitsAllOfItsWritesOrNone) {
  const std::vector<TaskViewWrite> good = {CreateTaskView{view("N", "New"), 1},
                                           UpdateTaskView{"N", {.sort = TaskViewSort::whenAscending}},
                                           SetActiveTaskView{"N"}};
  ASSERT_TRUE(views.applyWrites(kToday, good));
  EXPECT_EQ(storedRow("N").sortKey, "when-ascending");

  // The trigger aborts any update that renames a view to boom, so the second write of the batch
  // fails.
  db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON task_views WHEN NEW.name = 'boom' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const std::vector<TaskViewWrite> failing = {CreateTaskView{view("M", "Other"), 2},
                                              UpdateTaskView{"M", {.name = std::string("boom")}}};
  const auto result = views.applyWrites(kToday, failing);
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(result.error()));
  // The create of M ran before the failing update and was rolled back with it.
  EXPECT_TRUE(db.taskViews().select("WHERE id = 'M'").empty());
}

TEST_F(TaskViewRepositoryTest, ViewWritesHaveAQueueOfTheirOwn) {
  // A view write while a task write holds the database's queue runs at once.
  auto databaseQueue = SerializedWriteQueue::forOwner(db);
  // The assertion right after enqueue expects the active row to exist already.
  databaseQueue->enqueue([&] { ASSERT_TRUE(views.setActiveView(kToday, "all")); });
  EXPECT_EQ(db.activeTaskViews().select().size(), 1u);
}

TEST_F(TaskViewRepositoryTest, StoredViewsAreReadBackLeniently) {
  ASSERT_TRUE(views.createView(kDeadlines, view("A", "A"), 1));
  ASSERT_TRUE(views.createView(kDeadlines, view("B", "B"), 2));
  ASSERT_TRUE(views.createView(kDeadlines, view("C", "C"), 3));
  // Row A gets unparsable filters and unknown sort and group keys; B gets a non-numeric position.
  db.execute("UPDATE task_views SET filters = '[{', sort_key = 'later', group_key = 'colour' WHERE id = 'A'");
  db.execute("UPDATE task_views SET position = 'x' WHERE id = 'B'");
  // Another user's view and another list's view stay out.
  db.execute("UPDATE task_views SET user_id = 'someone' WHERE id = 'C'");
  ASSERT_TRUE(views.createView(kToday, view("T", "T"), 1));

  follow(kDeadlines);
  // None of the bad rows breaks the stream.
  ASSERT_EQ(errors, 0);
  // B is dropped, C (another user) and T (the today list) are filtered out, and A stays with its
  // unreadable fields replaced: no filters, no sort and the list's own grouping.
  EXPECT_EQ(viewIds(), (std::vector<std::string>{"all", "A"}));
  const TaskViewConfig& a = states.back().views[1];
  EXPECT_TRUE(a.filters.empty());
  EXPECT_EQ(a.sort, TaskViewSort::none);
  EXPECT_EQ(a.group, TaskViewGroup::deadlineTimeline);
}

TEST_F(TaskViewRepositoryTest, CreatingAnExistingIdChangesNothing) {
  ASSERT_TRUE(views.createView(kToday, view("A", "First"), 1));
  // A second create with the same id succeeds but keeps the first row's name and position.
  ASSERT_TRUE(views.createView(kToday, view("A", "Second"), 4));
  EXPECT_EQ(storedRow("A").name, "First");
  EXPECT_EQ(storedRow("A").position, 1);
}

}  // namespace
}  // namespace velmo::testing
