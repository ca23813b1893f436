// Completing rows in place: holds, the exit timer, the counted toast and its
// Undo, over the Inbox's real list and the undo service.

#include "pane_fixture.h"

namespace velmo {
namespace {

using namespace velmo::testing;
using namespace std::chrono_literals;

class PaneCompletionTest : public PaneFixture {};

// The second tick lands inside the first one's hold, so both rows join one batch. The toast
// recounts to two, and the exit timer restarts from the latest tick. At 4 s both rows are still
// held; at 4.5 s, 2.5 s after B, both ids start exiting together.
TEST_F(PaneCompletionTest, ACompletedRowStaysTickedThenLeavesWithTheBatch) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  addTask("C");
  openInbox();
  ASSERT_EQ(shownRows(), (std::vector<std::string>{"C", "B", "A"}));

  tick(a);
  EXPECT_EQ(statusOf(a), TaskStatus::completed);
  // The Inbox no longer lists it, but the row stays, ticked, in its place.
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"C", "B", "✓A"}));
  EXPECT_EQ(toastTitle(kTaskListCompletedToastId), "Task completed");

  wait(2000ms);
  tick(b);
  EXPECT_EQ(toastTitle(kTaskListCompletedToastId), "2 tasks completed");
  wait(2000ms);  // 4 s after the first, 2 s after the last: both still held
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"C", "✓B", "✓A"}));
  EXPECT_TRUE(pane->exitingTaskIds().empty());

  wait(500ms);
  EXPECT_EQ(pane->exitingTaskIds(), (std::set<std::string>{a, b}));
  // Rows leave the list only once each exit is reported complete, and the batch then records a
  // single undo step labeled for both tasks.
  pane->handle(TaskListPaneTaskExitCompleted{a});
  pane->handle(TaskListPaneTaskExitCompleted{b});
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(commands->state().undoLabel, "Complete 2 Tasks");
}

TEST_F(PaneCompletionTest, TheToastsUndoTakesBackTheWholeBatchEvenAfterTheRowsLeft) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  openInbox();
  tick(a);
  // A canceled change joins the same open batch as A's completion, so the toast's Undo later
  // reverts both tasks even after their rows have left.
  pane->handle(TaskListPaneCompletionChanged{{b}, TaskListCompletionChange::canceled});
  // A mixed batch reads "completed".
  EXPECT_EQ(toastTitle(kTaskListCompletedToastId), "2 tasks completed");
  wait(2500ms);
  pane->handle(TaskListPaneTaskExitCompleted{a});
  pane->handle(TaskListPaneTaskExitCompleted{b});

  shown->press(kTaskListCompletedToastId);
  settle();
  EXPECT_EQ(statusOf(a), TaskStatus::active);
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(PaneCompletionTest, ReopeningAHeldRowCountsItOutOfTheToast) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  openInbox();
  // Unticking a held row takes it out of the batch count, so the toast goes from two to one and
  // disappears at zero. Both rows come back as open rows.
  pane->handle(TaskListPaneCompletionChanged{{a, b}, TaskListCompletionChange::canceled});
  EXPECT_EQ(toastTitle(kTaskListCompletedToastId), "2 tasks canceled");
  tick(a, false);
  EXPECT_EQ(toastTitle(kTaskListCompletedToastId), "Task canceled");
  tick(b, false);
  EXPECT_EQ(shown->find(kTaskListCompletedToastId), nullptr);
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(PaneCompletionTest, UntilEndOfDayKeepsTheRowTickedWithoutTimerOrToast) {
  // With hideRightAway off, a completed row stays ticked even after 10 s, and no exit timer or
  // toast is started.
  hideRightAway = false;
  const auto a = addTask("A");
  openInbox();
  tick(a);
  wait(10s);
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"✓A"}));
  EXPECT_EQ(shown->find(kTaskListCompletedToastId), nullptr);
  EXPECT_TRUE(pane->exitingTaskIds().empty());
}

TEST_F(PaneCompletionTest, ARefusedCompletionReturnsTheRowAndLeavesTheToast) {
  const auto a = addTask("A");
  const auto gone = addTask("Gone");
  openInbox();
  tick(a);
  // The task is deleted elsewhere before the pane's write reaches it.
  onCore([gone](LocalDataCore& core) { return core.tasks->deleteTasks({gone}).has_value(); });
  // The deletion drops Gone from the list, while A stays held and the toast keeps its count of
  // one.
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"✓A"}));
  ASSERT_EQ(toastTitle(kTaskListCompletedToastId), "Task completed");

  // A row the data still shows is refused when the write fails.
  const auto b = addTask("B");
  onCore([](LocalDataCore& core) {
    // Renaming the table makes the next write fail, so B's tick is refused. B returns unticked,
    // the batch toast still counts one, and a separate write error toast appears.
    core.database->execute("ALTER TABLE tasks RENAME TO tasks_away");
    return 0;
  });
  tick(b);
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"B", "✓A"}));
  EXPECT_EQ(toastTitle(kTaskListCompletedToastId), "Task completed");
  EXPECT_EQ(toastTitle(kWriteErrorToastId), "Unable to complete task.");
}

TEST_F(PaneCompletionTest, RepeatingTasksAreNotHeldAndHeldRowsAreNotHeldTwice) {
  const auto a = addTask("A");
  const auto daily = addTask("Daily", TaskWhenDate{kToday},
                             TaskRecurrenceRule{.frequency = TaskRecurrenceFrequency::daily, .startOn = kToday});
  onCore([daily](LocalDataCore& core) {
    return core.tasks->moveTasksToDestination(TaskMovementInbox{}, {daily}).has_value();
  });
  openInbox();
  // The repeating task's completion change shows no toast. A second completion change for A, which
  // is already held, is not counted again, so the title stays at one.
  pane->handle(TaskListPaneCompletionChanged{{daily}, TaskListCompletionChange::completed});
  EXPECT_EQ(shown->find(kTaskListCompletedToastId), nullptr);
  tick(a);
  pane->handle(TaskListPaneCompletionChanged{{a}, TaskListCompletionChange::completed});
  EXPECT_EQ(toastTitle(kTaskListCompletedToastId), "Task completed");
}

TEST_F(PaneCompletionTest, LeavingTheListEndsTheBatchAndDropsHolds) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  openInbox();
  tick(a);
  // Hiding the branch drops the held row from view and closes the batch, so B's later completion
  // becomes an undo step of its own labeled for one task.
  pane->setBranchVisible(false);
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"B"}));
  // The batch is closed: a completion now is a step of its own.
  pane->setBranchVisible(true);
  tick(b);
  wait(2500ms);
  EXPECT_EQ(history->state().undoLabel, "Complete Task");
}

TEST_F(PaneCompletionTest, ABatchStillOpenWhenThePaneGoesIsEnded) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  openInbox();
  tick(a);
  // Destroying the pane mid-hold ends its open batch, and the new pane over the same controller
  // starts with none.
  pane.reset();  // before its exit timer fired
  pane = std::make_unique<TaskListPaneController>(paneServices(), controller, [] {});
  pane->update(page->paneInputs());
  tick(b);
  EXPECT_EQ(history->state().undoLabel, "Complete Task");
}

TEST_F(PaneCompletionTest, UndoOfACompletionSelectsItsTask) {
  const auto a = addTask("A");
  addTask("B");
  openInbox();
  tick(a);
  wait(2500ms);
  pane->handle(TaskListPaneTaskExitCompleted{a});
  // Clearing the list state before undoing shows that the undo itself selects the restored task.
  list.current = {};
  commands->undo();
  settle();
  EXPECT_EQ(list.current.selectedItemIds(), (std::vector<std::string>{a}));
}

}  // namespace
}  // namespace velmo
