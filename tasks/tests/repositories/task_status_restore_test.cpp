/*
 * Tests undo and redo of status changes through restoreTaskStatuses. Restoring a receipt writes
 * back the recorded before values and answers with a receipt that redoes them. A restore is
 * refused as stale, writing nothing, once any row it covers changed in a relevant way meanwhile.
 * Restores also cover a reopened task's project, a repeat's occurrence row, checklist and rule,
 * and the empty receipt.
 */
#include <gtest/gtest.h>

#include "../domain/recurrence_rule_builders.h"
#include "status_fixture.h"

namespace velmo {
namespace {

using testing::day;
using testing::outcome;
using testing::StatusFixture;

class TaskStatusRestoreTest : public StatusFixture {
 protected:
  // Restores and answers the receipt of the restore, or fails the test.
  TaskStatusReceipt restored(const TaskStatusReceipt& receipt) {
    // Advancing the clock shows that a restore writes the recorded times, not the current one.
    clock.advance(std::chrono::minutes{1});
    auto result = repository.restoreTaskStatuses(receipt);
    EXPECT_EQ(outcome(result), "ok");
    // A result is either a restored receipt or a stale marker, and only the first carries a
    // receipt to go on with.
    if (!result || isStale(*result)) {
      ADD_FAILURE() << "not restored";
      return {};
    }
    return std::get<UndoRestored<TaskStatusReceipt>>(*result).value;
  }

  bool staleRestore(const TaskStatusReceipt& receipt) {
    auto result = repository.restoreTaskStatuses(receipt);
    return result && isStale(*result);
  }

  TaskStatusReceipt completed(const std::vector<std::string>& ids) {
    auto result = repository.completeTasks(ids);
    EXPECT_EQ(outcome(result), "ok");
    return result ? *result : TaskStatusReceipt{};
  }
};

TEST_F(TaskStatusRestoreTest, UndoAndRedoAlternateWhileNothingElseChanged) {
  addTask(taskRow("a"));
  const auto receipt = completed({"a"});
  const auto undo = restored(receipt);
  EXPECT_EQ(row("a").status, TaskStatus::active);
  EXPECT_EQ(row("a").completedAt, std::nullopt);
  const auto redo = restored(undo);
  EXPECT_EQ(row("a").status, TaskStatus::completed);
  // Redo brings back the original completion time even though the clock moved on.
  EXPECT_EQ(row("a").completedAt, receipt.changes[0].after.completedAt);
  restored(redo);
  EXPECT_EQ(row("a").status, TaskStatus::active);

  // A rename in between is no reason to refuse.
  const auto again = completed({"a"});
  db.execute("UPDATE tasks SET title = 'Renamed'");
  restored(again);
  EXPECT_EQ(row("a").status, TaskStatus::active);
}

// One changed row among two refuses the whole undo. a stays completed, and b is not touched again.
TEST_F(TaskStatusRestoreTest, AnyChangedRowRefusesTheWholeUndo) {
  struct Case {
    std::string name;
    std::function<void()> meanwhile;
  };
  const std::vector<Case> cases{
      {"reopened by hand", [&] { ASSERT_EQ(outcome(repository.reopenTasks({"b"})), "ok"); }},
      {"moved to Recently Deleted", [&] { db.execute("UPDATE tasks SET deleted_at = 'd' WHERE id = 'b'"); }},
      {"removed for good", [&] { db.execute("DELETE FROM tasks WHERE id = 'b'"); }},
  };
  for (const auto& c : cases) {
    db.execute("DELETE FROM tasks");
    addTask(taskRow("a"));
    addTask(taskRow("b"));
    const auto receipt = completed({"a", "b"});
    c.meanwhile();
    const std::string bUpdatedAt = db.tasks().select().back().updatedAt;
    EXPECT_TRUE(staleRestore(receipt)) << c.name;
    EXPECT_EQ(row("a").status, TaskStatus::completed) << c.name;
    if (auto b = repository.readTaskRow("b")) {
      EXPECT_EQ(b->updatedAt, bUpdatedAt) << c.name;
    }
  }
}

// Undoing the reopen also completes the project again with its former time. When the project
// changed meanwhile, the undo is stale and b stays active.
TEST_F(TaskStatusRestoreTest, UndoOfAReopenFinishesTheProjectAgainUnlessItChanged) {
  addProject("p", ProjectStatus::completed);
  db.execute("UPDATE projects SET completed_at = 'p-done'");
  for (const char* id : {"a", "b"}) {
    auto task = taskRow(id);
    task.status = TaskStatus::completed;
    task.completedAt = std::optional<std::string>("t-done");
    task.projectId = std::optional<std::string>("p");
    addTask(task);
  }
  const auto reopen = repository.reopenTasks({"a"});
  ASSERT_EQ(outcome(reopen), "ok");
  restored(*reopen);
  EXPECT_EQ(row("a").completedAt, "t-done");
  EXPECT_EQ(repository.readProjectRow("p")->status, ProjectStatus::completed);
  EXPECT_EQ(repository.readProjectRow("p")->completedAt, "p-done");

  const auto second = repository.reopenTasks({"b"});
  ASSERT_EQ(outcome(second), "ok");
  db.execute("UPDATE projects SET status = 'canceled', canceled_at = 'x'");
  EXPECT_TRUE(staleRestore(*second));
  EXPECT_EQ(row("b").status, TaskStatus::active);
}

TEST_F(TaskStatusRestoreTest, UndoOfACycleGoesBackAndRedoReplaysTheSameOccurrence) {
  auto rule = testing::fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 5));
  rule.deadlineOffsetDays = 1;
  rule.reminderTime = std::chrono::hours{9};
  addRule("r", rule);
  addRepeatingTask("t", "r", day(2026, 1, 4));
  TasksCompanion extras;
  extras.deadlineOn = std::optional<std::string>("2026-01-04");
  extras.reminderTime = std::optional<std::string>("07:00:00");
  extras.todaySortKey = std::optional<std::string>("42");
  setTask("t", extras);
  addChecklistItem("t", "item", "1", "2026-01-04T08:00:00.000Z");
  const TaskRow original = row("t");

  const auto receipt = completed({"t"});
  const auto occurrence = occurrences().at(0);
  const auto undo = restored(receipt);
  const TaskRow back = row("t");
  // Undo puts back every cycle field of the row as it was before completing, removes the
  // occurrence and restores the checklist completion.
  EXPECT_EQ(TaskRepositoryImpl::taskCycleValues(back), TaskRepositoryImpl::taskCycleValues(original));
  EXPECT_TRUE(occurrences().empty());
  EXPECT_EQ(db.taskChecklistItems().select().at(0).completedAt, "2026-01-04T08:00:00.000Z");

  // Redo recreates the occurrence with its former id and handling time, not the advanced clock.
  const auto redo = restored(undo);
  ASSERT_EQ(occurrences().size(), 1u);
  EXPECT_EQ(occurrences()[0].id, occurrence.id);
  EXPECT_EQ(occurrences()[0].handledAt, occurrence.handledAt);
  EXPECT_EQ(row("t").whenOn, "2026-01-05");
  EXPECT_EQ(db.taskChecklistItems().select().at(0).completedAt, std::nullopt);

  // An occurrence row replaced since (another handling time) makes the undo stale.
  db.execute("UPDATE recurrence_occurrences SET handled_at = '2026-01-05T10:00:00.000Z'");
  EXPECT_TRUE(staleRestore(redo));
  EXPECT_EQ(row("t").whenOn, "2026-01-05");
}

// Undoing the last cycle re-attaches the rule id and makes the rule active again.
TEST_F(TaskStatusRestoreTest, UndoOfTheLastCycleBringsTheRuleBack) {
  auto rule = testing::fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 5));
  rule.endAfterCount = 1;
  addRule("r", rule);
  addRepeatingTask("t", "r", day(2026, 1, 5));
  const auto receipt = completed({"t"});
  ASSERT_EQ(row("t").status, TaskStatus::completed);

  restored(receipt);
  EXPECT_EQ(row("t").status, TaskStatus::active);
  EXPECT_EQ(row("t").recurrenceRuleId, "r");
  EXPECT_TRUE(ruleRow("r").isActive);
}

// An empty receipt restores without issuing any statement and is not stale.
TEST_F(TaskStatusRestoreTest, AnEmptyReceiptTouchesNothing) {
  testing::StatementCounter counter(db);
  const auto result = repository.restoreTaskStatuses({});
  ASSERT_EQ(outcome(result), "ok");
  EXPECT_FALSE(isStale(*result));
  EXPECT_EQ(counter.statements(), 0);
}

}  // namespace
}  // namespace velmo
