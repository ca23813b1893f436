/*
 * Tests the undo commands end to end against real repositories through the fixture. The cases
 * cover recording writes as steps, undo and redo with their labels, selection and breadcrumbs,
 * stale and failed steps with their toasts, and retries that record only on success. They also
 * cover folding completions into a batch, delete groups and forgetting them, and keeping task
 * titles out of breadcrumbs.
 */
#include "velmo/app_undo/undo_commands.h"

#include <gtest/gtest.h>

#include "undo_fixture.h"

namespace velmo {
namespace {

using testing::UndoFixture;

class UndoCommandsTest : public UndoFixture {
 protected:
  // Flattens each breadcrumb to "kind [outcome] message", e.g. "undo done Complete 2 Tasks", so a
  // test can compare the whole trail as strings.
  std::vector<std::string> breadcrumbKinds() const {
    std::vector<std::string> kinds;
    for (const auto& b : diagnostics->breadcrumbs) {
      std::string kind = *b.data.at("kind").text;
      if (b.data.contains("outcome")) kind += " " + *b.data.at("outcome").text;
      kinds.push_back(kind + " " + b.message);
    }
    return kinds;
  }
};

TEST_F(UndoCommandsTest, UndoAndRedoOfACompletionRestoreTheRowsAndSelectTheTasks) {
  addTask("a");
  addTask("b");
  ASSERT_TRUE(complete({"a", "b"}));
  EXPECT_EQ(commands->state().undoLabel, "Complete 2 Tasks");

  commands->undo();
  EXPECT_EQ(statusOf("a"), "active");
  EXPECT_EQ(statusOf("b"), "active");
  ASSERT_TRUE(selection->latest());
  EXPECT_EQ(selection->latest()->taskIds, (std::vector<std::string>{"a", "b"}));
  // After the undo nothing is left to undo, and the same step sits on the redo side.
  EXPECT_EQ(commands->state(), (UndoHistoryState{std::nullopt, "Complete 2 Tasks", false}));

  commands->redo();
  EXPECT_EQ(statusOf("a"), "completed");
  EXPECT_EQ(commands->state().undoLabel, "Complete 2 Tasks");
  EXPECT_EQ(breadcrumbKinds(), (std::vector<std::string>{"record Complete 2 Tasks", "undo done Complete 2 Tasks",
                                                          "redo done Complete 2 Tasks"}));
  // The record breadcrumb lists the task ids themselves.
  EXPECT_EQ(diagnostics->breadcrumbs[0].data.at("task_ids").list, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(toasts->shown().empty());
}

TEST_F(UndoCommandsTest, AStepChangedElsewhereShowsTheStaleToastAndLeavesTheHistory) {
  addTask("a");
  ASSERT_TRUE(complete({"a"}));
  // Sync reopened it meanwhile.
  onCore<bool>([](LocalDataCore& core) { return core.tasks->reopenTasks({"a"}).has_value(); });

  // The reopen made the receipt stale: the step is dropped, leaving an empty state, and a timed
  // toast names it.
  commands->undo();
  const auto* toast = toasts->find(kUndoStepToastId);
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->title, "Changed since, so nothing was undone.");
  EXPECT_EQ(toast->message, "Complete Task");
  EXPECT_EQ(toast->duration, kToastDuration);
  EXPECT_EQ(commands->state(), UndoHistoryState{});
  EXPECT_EQ(breadcrumbKinds().back(), "undo stale Complete Task");
}

TEST_F(UndoCommandsTest, AFailedRestoreKeepsItsStepAndTryAgainRunsThatStep) {
  addTask("a");
  addTask("b");
  ASSERT_TRUE(complete({"a"}));
  ASSERT_TRUE(complete({"b"}));
  // older is the history with both completion steps on it.
  const auto older = history->state();

  breakStorage();
  commands->undo();
  const auto* failed = toasts->find(kUndoErrorToastId);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->title, "Unable to undo Complete Task.");
  // The undo error toast has no duration, so it stays up for Try again.
  EXPECT_EQ(failed->duration, std::nullopt);
  // A failed undo leaves the history unchanged, with the failed step still on top.
  EXPECT_EQ(history->state(), older);

  // Another record moves the failed step off the top: "Try again" still
  // undoes that very step, which is then forgotten, not redoable.
  mendStorage();
  addTask("c");
  ASSERT_TRUE(complete({"c"}));
  // Pressing runs the failed step for "b", not the newer top step for "c".
  toasts->press(kUndoErrorToastId);
  EXPECT_EQ(statusOf("b"), "active");
  EXPECT_EQ(statusOf("c"), "completed");
  // Only the step for "c" remains; the step for "b" was applied below the top, so nothing is left
  // to redo.
  EXPECT_EQ(history->state(), (UndoHistoryState{"Complete Task", std::nullopt, false}));
  EXPECT_EQ(toasts->find(kUndoErrorToastId), nullptr);
}

TEST_F(UndoCommandsTest, TryAgainAfterAFailedRedoRedoes) {
  addTask("a");
  ASSERT_TRUE(complete({"a"}));
  commands->undo();
  breakStorage();
  commands->redo();
  ASSERT_TRUE(toasts->find(kUndoErrorToastId));
  EXPECT_EQ(toasts->find(kUndoErrorToastId)->title, "Unable to redo Complete Task.");
  mendStorage();
  toasts->press(kUndoErrorToastId);
  EXPECT_EQ(statusOf("a"), "completed");
  // The redone step is back on the undo side.
  EXPECT_EQ(history->state().undoLabel, "Complete Task");
}

TEST_F(UndoCommandsTest, UndoWithNothingToUndoLeavesNoToastAndNoBreadcrumb) {
  commands->undo();
  commands->redo();
  EXPECT_TRUE(toasts->shown().empty());
  // With an empty history both commands do nothing: no toast and no breadcrumb.
  EXPECT_TRUE(diagnostics->breadcrumbs.empty());
}

TEST_F(UndoCommandsTest, AFailedWriteRecordsOnlyWhenTryAgainSucceedsAndShowsOneToast) {
  addTask("a");
  int failuresLeft = 2;
  std::vector<bool> answers;
  commands->writeRecorded<TaskStatusReceipt>(
      "Unable to complete task.",
      [&failuresLeft](LocalDataCore& core) -> Result<TaskStatusReceipt, TaskFailure> {
        // The post-decrement fails the first two calls, the initial write and the first retry, and
        // lets the third call write.
        if (failuresLeft-- > 0) return std::unexpected(TaskStorageFailure{});
        return core.tasks->completeTasks({"a"});
      },
      [this](const TaskStatusReceipt& r) { commands->recordTaskStatus(true, r, "Complete"); },
      [&](bool ok) { answers.push_back(ok); });
  // done hears only the first outcome; the later success never answers it again.
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_FALSE(commands->state().canUndo());
  ASSERT_EQ(toasts->shown().size(), 1u);
  EXPECT_EQ(toasts->shown()[0].title, "Unable to complete task.");
  EXPECT_EQ(toasts->shown()[0].duration, std::nullopt);

  toasts->press(kWriteErrorToastId);  // fails again: the toast is back, once
  // The retry's failure shows the toast again under the same id, so only one is shown.
  EXPECT_EQ(toasts->shown().size(), 1u);
  EXPECT_FALSE(commands->state().canUndo());

  toasts->press(kWriteErrorToastId);
  EXPECT_TRUE(toasts->shown().empty());
  EXPECT_EQ(statusOf("a"), "completed");
  EXPECT_EQ(commands->state().undoLabel, "Complete Task");
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  commands->undo();
  EXPECT_EQ(statusOf("a"), "active");
  // Each failure is reported once, two in all, and the successful retry recorded a step that undo
  // can reverse.
  EXPECT_EQ(diagnostics->reports, (std::vector<std::string>{"Unable to complete task.", "Unable to complete task."}));
}

TEST_F(UndoCommandsTest, CompletionsOfABatchFoldIntoOneStepUntilAReopenSplitsIt) {
  for (const auto* id : {"a", "b", "c", "d", "e", "r"}) addTask(id);
  ASSERT_TRUE(complete({"r"}));  // before the batch
  // Joinable status steps recorded from here on fold together and are tied to this toast id.
  commands->beginCompletionBatch("task-list.completed");
  toasts->show(AppToast{"task-list.completed", AppToastTone::info, "Completed", {}, {}, kToastDuration});
  std::vector<std::string> labels;
  for (const auto* id : {"a", "b", "c"}) {
    ASSERT_TRUE(complete({id}));
    labels.push_back(*commands->state().undoLabel);
  }
  // Each completion joins the first step of the batch, so its count label grows.
  EXPECT_EQ(labels, (std::vector<std::string>{"Complete Task", "Complete 2 Tasks", "Complete 3 Tasks"}));

  // A non-joinable reopen becomes its own step and ends the group; "d" and "e" then start a new
  // joined step.
  ASSERT_TRUE(complete({"r"}, false, "Reopen"));  // its own step; closes the group
  ASSERT_TRUE(complete({"d"}));
  ASSERT_TRUE(complete({"e"}));
  EXPECT_EQ(commands->state().undoLabel, "Complete 2 Tasks");

  // Undoes every step of the batch, across both groups, and dismisses the batch toast.
  commands->undoCompletionBatch();
  for (const auto* id : {"a", "b", "c", "d", "e"}) EXPECT_EQ(statusOf(id), "active") << id;
  // The batch's first step was no longer the newest: applied and forgotten.
  EXPECT_EQ(commands->state().redoLabel, "Complete 2 Tasks");
  // The reopen of "r" stays undoable, since it sat between the two groups.
  EXPECT_EQ(commands->state().undoLabel, "Reopen Task");
  EXPECT_EQ(toasts->find("task-list.completed"), nullptr);
}

TEST_F(UndoCommandsTest, ARepeatCycleAloneNeverJoinsTheBatch) {
  addTask("a");
  commands->beginCompletionBatch("task-list.completed");
  ASSERT_TRUE(complete({"a"}));
  TaskStatusReceipt cycleOnly;
  // A receipt that holds only a cycle and no change rows.
  cycleOnly.cycles.push_back(TaskCycleReceipt{"r", "rule", "occ", {}, {}});
  const auto id = commands->recordTaskStatus(true, cycleOnly, "Complete");
  // It stands alone rather than joining the step for "a", and its single cycle gives the repeating
  // label.
  EXPECT_EQ(commands->state().undoLabel, "Complete Repeating Task");
  EXPECT_TRUE(commands->hasUndoStep(id));
}

TEST_F(UndoCommandsTest, DeletesAlternateBetweenGroupsAndForgottenGroupsTakeTheirStepAndToast) {
  addTask("a");
  addTask("b");
  std::optional<std::string> stepId;
  commands->writeDeleted(
      "Unable to delete tasks.",
      [](LocalDataCore& core) { return core.tasks->deleteTasks({"a", "b"}); },
      [&](std::optional<std::string> id) { stepId = id; });
  ASSERT_TRUE(stepId);
  EXPECT_EQ(statusOf("a"), "deleted");
  EXPECT_EQ(commands->state().undoLabel, "Delete 2 Tasks");
  // Ties the toast to the step, so the toast goes once the step is no longer undoable.
  commands->tieToast(*stepId, "velmo.delete-toast");
  toasts->show(AppToast{"velmo.delete-toast", AppToastTone::info, "Deleted", {}, {}, kToastDuration});

  commands->undo();  // the tied toast goes: its step is no longer undoable
  EXPECT_EQ(statusOf("a"), "active");
  EXPECT_EQ(toasts->find("velmo.delete-toast"), nullptr);
  commands->redo();
  EXPECT_EQ(statusOf("b"), "deleted");

  const auto groups = diagnostics->breadcrumbs.back().data.at("group_ids").list;
  // The first group came from the delete and the second from the redo's trashAgain.
  ASSERT_EQ(groups.size(), 2u) << "the redo made a second group";
  // Forgetting no groups keeps the step.
  commands->forgetGroups({});
  EXPECT_TRUE(commands->state().canUndo());
  // Forgetting the step's current group removes it from the history.
  commands->forgetGroups({groups[1]});
  EXPECT_FALSE(commands->state().canUndo());
}

TEST_F(UndoCommandsTest, ADeleteThatSucceedsOnTryAgainHandsItsStepToTheContinuation) {
  addTask("a");
  bool fail = true;
  std::vector<std::optional<std::string>> answers;
  std::vector<std::string> later;
  commands->writeDeleted(
      "Unable to delete task.",
      [&fail](LocalDataCore& core) -> Result<TrashGroupReceipt, TaskFailure> {
        // std::exchange returns true once and leaves false behind, so only the first call fails.
        if (std::exchange(fail, false)) return std::unexpected(TaskConflictFailure{"busy"});
        return core.tasks->deleteTasks({"a"});
      },
      [&](std::optional<std::string> id) { answers.push_back(id); },
      [&](const std::string& id) { later.push_back(id); });
  // The first answer is nullopt because no step was recorded.
  EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt}));
  toasts->press(kWriteErrorToastId);
  ASSERT_EQ(later.size(), 1u);
  // The retried delete hands its step id to the later callback; the first callback hears nothing
  // more.
  EXPECT_TRUE(commands->hasUndoStep(later[0]));
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(UndoCommandsTest, UndoingACreationMovesItToRecentlyDeletedAndRedoBringsItBack) {
  addTask("n");
  // Recorded as live items, so undo trashes them and redo restores them.
  commands->recordActive({TrashItem{TrashItemKind::task, "n", std::nullopt, std::nullopt}}, "New Task");
  commands->undo();
  EXPECT_EQ(statusOf("n"), "deleted");
  commands->redo();
  EXPECT_EQ(statusOf("n"), "active");
}

TEST_F(UndoCommandsTest, RowWritesOfOtherKindsUndoThroughTheirRepositories) {
  const auto areaId = onCore<std::string>([](LocalDataCore& core) { return core.areas->createRootArea("Home")->id; });
  auto titleOf = [&] {
    return onCore<std::string>(
        [&](LocalDataCore& core) { return core.database->areas().select("WHERE id = ?", {areaId}).front().title; });
  };
  commands->writeRecorded<AreaWrite>(
      "Unable to rename area.", [&](LocalDataCore& core) { return core.areas->renameArea(areaId, "House"); },
      [this](const AreaWrite& w) { commands->recordAreaWrite(w.receipt); });
  EXPECT_EQ(commands->state().undoLabel, "Rename Area");
  commands->undo();
  EXPECT_EQ(titleOf(), "Home");
  commands->redo();
  EXPECT_EQ(titleOf(), "House");
  // An empty receipt records nothing and returns no step id.
  EXPECT_EQ(commands->recordAreaWrite(AreaReceipt{}), std::nullopt);
}

TEST_F(UndoCommandsTest, NoBreadcrumbHoldsATaskTitle) {
  // The check below looks for a surname from this title in every breadcrumb.
  const std::string title = "Call Dr. Jones about the biopsy";
  addTask("a", title);
  TaskStatusReceipt receipt;
  commands->writeRecorded<TaskStatusReceipt>(
      "Unable to skip.", [](LocalDataCore& core) { return core.tasks->completeTasks({"a"}); },
      [&](const TaskStatusReceipt& r) { commands->recordStatusCorrection(taskSkipStepLabel(title), r); });
  EXPECT_EQ(commands->state().undoLabel, "Skip " + title);  // menus keep the full label

  breakStorage();
  commands->undo();
  // Error toasts may show the full titled label.
  EXPECT_EQ(toasts->find(kUndoErrorToastId)->title, "Unable to undo Skip " + title + ".");
  mendStorage();
  commands->undo();
  commands->redo();
  onCore<bool>([](LocalDataCore& core) { return core.tasks->reopenTasks({"a"}).has_value(); });
  commands->undo();  // stale

  // Five breadcrumbs: the record, the failed undo, the undo, the redo and the stale undo.
  ASSERT_EQ(diagnostics->breadcrumbs.size(), 5u);
  for (const auto& b : diagnostics->breadcrumbs) {
    // Each breadcrumb carries the fixed report label, never the titled one.
    EXPECT_EQ(b.message, "Skip Task");
    for (const auto& [key, value] : b.data) {
      EXPECT_EQ(value.text.value_or("").find("Jones"), std::string::npos) << key;
      for (const auto& item : value.list) EXPECT_EQ(item.find("Jones"), std::string::npos) << key;
    }
  }
}

}  // namespace
}  // namespace velmo
