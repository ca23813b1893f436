/*
 * Tests undo and redo of task field edits. The write helper runs raw SQL inside a repository
 * write, while receiptAround snapshots the named tasks before and after the body.
 * restoreTaskFields applies a receipt back and returns either a restored value holding the receipt
 * for the opposite step, or a stale answer. A restore is refused as a whole when a field it would
 * set has changed since, or when its task or a target (project, tag, rule, checklist line) has
 * gone. Chaining the restored receipts walks undo, redo and undo again. The last test shows that a
 * stale inner restore rolls back the surrounding transaction.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/tasks/ids/app_ids.h"

namespace velmo {
namespace {

using testing::RepositoryFixture;
using testing::StatementCounter;

class TaskFieldRestoreTest : public RepositoryFixture {
 protected:
  TaskFieldRestoreTest() {
    addTask(taskRow("t1", "Old"));
    addTask(taskRow("t2", "Second"));
  }

  // A field write of the tasks: runs the SQL between two snapshots.
  TaskFieldsReceipt write(const std::vector<std::string>& ids, const std::vector<std::string>& statements,
                          bool checklist = false) {
    // Each step gets a later clock reading, so a restore's updatedAt is distinct from the write
    // before it.
    clock.advance(std::chrono::minutes{1});
    // receiptAround snapshots the given ids around the SQL; the last argument also tracks
    // checklist lines.
    auto receipt = repository.runWrite([&] {
      return repository.receiptAround(ids, [&] {
        for (const auto& sql : statements) db.execute(sql);
      }, checklist);
    });
    EXPECT_TRUE(receipt.has_value());
    return *receipt;
  }

  // Returns whatever restoreTaskFields answered, stale or restored, so tests can check staleness
  // themselves.
  UndoRestore<TaskFieldsReceipt> restore(const TaskFieldsReceipt& receipt) {
    clock.advance(std::chrono::minutes{1});
    auto outcome = repository.restoreTaskFields(receipt);
    EXPECT_TRUE(outcome.has_value()) << toString(outcome.error());
    return *outcome;
  }

  TaskFieldsReceipt restored(const TaskFieldsReceipt& receipt) {
    auto outcome = restore(receipt);
    EXPECT_FALSE(isStale(outcome));
    // Unwraps the receipt of the opposite step, so feeding it back performs a redo, or an undo
    // after a redo.
    return isStale(outcome) ? TaskFieldsReceipt{} : std::get<UndoRestored<TaskFieldsReceipt>>(outcome).value;
  }

  TaskRow row(const std::string& id) { return *repository.readTaskRow(id); }
};

TEST_F(TaskFieldRestoreTest, UndoRenameIsStaleOnlyWhenTheTitleChangedSince) {
  const auto rename = write({"t1"}, {"UPDATE tasks SET title = 'New' WHERE id = 't1'"});
  // Only notes change after the rename, so undoing the rename still fits: title goes back and
  // notes stay.
  write({"t1"}, {"UPDATE tasks SET notes = 'kept' WHERE id = 't1'"});
  const auto redo = restored(rename);
  EXPECT_EQ(row("t1").title, "Old");
  EXPECT_EQ(row("t1").notes, "kept");
  EXPECT_EQ(row("t1").updatedAt, nowText());

  // Redo and undo again, each with the receipt of the step before.
  const auto undoAgain = restored(redo);
  EXPECT_EQ(row("t1").title, "New");
  restored(undoAgain);
  EXPECT_EQ(row("t1").title, "Old");

  const auto second = write({"t1"}, {"UPDATE tasks SET title = 'Newer' WHERE id = 't1'"});
  // The title now differs from the "Newer" the receipt expects, so undoing the first of these
  // renames is stale and leaves "Newest".
  write({"t1"}, {"UPDATE tasks SET title = 'Newest' WHERE id = 't1'"});
  EXPECT_TRUE(isStale(restore(second)));
  EXPECT_EQ(row("t1").title, "Newest");
}

TEST_F(TaskFieldRestoreTest, AStaleChangeRefusesTheWholeReceipt) {
  // Appends "!" to both titles in one receipt, giving one change per task.
  const auto both = write({"t1", "t2"}, {"UPDATE tasks SET title = title || '!'"});
  ASSERT_EQ(both.changes.size(), 2u);
  // Only t2 is edited afterwards, yet the whole receipt is refused.
  write({"t2"}, {"UPDATE tasks SET title = 'Edited' WHERE id = 't2'"});
  EXPECT_TRUE(isStale(restore(both)));
  EXPECT_EQ(row("t1").title, "Old!");  // the first change, which alone would fit, is not applied
  EXPECT_EQ(row("t2").title, "Edited");
}

TEST_F(TaskFieldRestoreTest, TasksOrTargetsThatLeftMakeTheUndoStale) {
  addProject("p");
  db.execute("UPDATE tasks SET home_type = 'project', project_id = 'p' WHERE id = 't1'");
  const auto moveOut = write({"t1"}, {"UPDATE tasks SET home_type = 'inbox', project_id = NULL WHERE id = 't1'"});
  const auto rename = write({"t2"}, {"UPDATE tasks SET title = 'x' WHERE id = 't2'"});

  // Completing the project matters only for the move-out undo later; the rename undo is stale
  // because t2 is trashed.
  db.execute("UPDATE projects SET status = 'completed'");
  db.execute("UPDATE tasks SET deleted_at = 'd', trash_group_id = 'g' WHERE id = 't2'");
  EXPECT_TRUE(isStale(restore(rename)));

  // A trashed project cannot take the task back, so moving it back is stale until the project is
  // restored.
  db.execute("UPDATE projects SET deleted_at = 'd'");
  EXPECT_TRUE(isStale(restore(moveOut)));
  db.execute("UPDATE projects SET deleted_at = NULL");
  restored(moveOut);  // a completed project still takes the task back
  EXPECT_EQ(row("t1").projectId, "p");
  EXPECT_EQ(row("t1").homeType, TaskHomeType::project);

  // A task removed outright also makes its undo stale.
  db.execute("DELETE FROM tasks WHERE id = 't1'");
  EXPECT_TRUE(isStale(restore(moveOut)));
}

TEST_F(TaskFieldRestoreTest, TagLinksComeBackUnlessTheTagWasDeleted) {
  addTag("a", "A");
  addTag("b", "B");
  linkTag("t1", "a");
  // Soft-deletes the link to a and adds a link to b in one body; both land in t1's single change.
  const auto swap = write({"t1"}, {"UPDATE task_tags SET deleted_at = 'x' WHERE tag_id = 'a'",
                                  "INSERT INTO task_tags (id, task_id, tag_id, user_id, created_at, updated_at) "
                                  "VALUES ('t1/b', 't1', 'b', 'user-1', 'c', 'u')"});
  ASSERT_EQ(swap.changes.size(), 1u);
  const auto redo = restored(swap);
  EXPECT_EQ(repository.taskFieldValues({"t1"}).at("t1").tags, std::vector<std::string>{"a"});
  restored(redo);
  EXPECT_EQ(repository.taskFieldValues({"t1"}).at("t1").tags, std::vector<std::string>{"b"});

  // The undo of the swap would relink tag a, which is now deleted, so it is stale.
  db.execute("UPDATE tags SET deleted_at = 'd' WHERE id = 'a'");
  EXPECT_TRUE(isStale(restore(swap)));
}

TEST_F(TaskFieldRestoreTest, UndoingAnAddedRepeatSwitchesTheRuleOffAndRedoBringsItBack) {
  db.execute("INSERT INTO recurrence_rules (id, access_scope_id, user_id, target_type, mode, frequency, interval, "
             "days_of_week, when_on, is_active, created_at, updated_at) VALUES ('r', 'user-1', 'user-1', 'task', "
             "'fixed_schedule', 'daily', 1, '[]', '2026-01-05', 1, 'c', 'u')");
  // Undo clears the task's rule id and turns the rule inactive instead of deleting it. Redo
  // reactivates the same row, so the rule count stays at 1.
  const auto add = write({"t1"}, {"UPDATE tasks SET recurrence_rule_id = 'r' WHERE id = 't1'"});
  const auto redo = restored(add);
  EXPECT_FALSE(row("t1").recurrenceRuleId);
  EXPECT_EQ(db.select("SELECT is_active FROM recurrence_rules").at(0).integer("is_active"), 0);

  restored(redo);
  EXPECT_EQ(row("t1").recurrenceRuleId, "r");
  EXPECT_EQ(db.select("SELECT is_active FROM recurrence_rules").at(0).integer("is_active"), 1);
  EXPECT_EQ(db.select("SELECT count(*) AS n FROM recurrence_rules").at(0).integer("n"), 1);
}

TEST_F(TaskFieldRestoreTest, ChecklistLinesLeaveAndComeBackUnderTheirOwnIds) {
  // The checklist flag makes the receipt record line changes in checklistChanges.
  const auto add = write({"t1"},
                         {"INSERT INTO task_checklist_items (id, access_scope_id, user_id, task_id, title, sort_key, "
                         "created_at, updated_at) VALUES ('i1', 'user-1', 'user-1', 't1', 'Milk', '1', 'c', 'u')"},
                         /*checklist=*/true);
  ASSERT_EQ(add.checklistChanges.size(), 1u);
  const auto redo = restored(add);
  // Undoing the insert soft-deletes the line, and redo revives it under its own id i1.
  EXPECT_EQ(db.select("SELECT 1 FROM task_checklist_items WHERE deleted_at IS NULL").size(), 0u);
  restored(redo);
  const auto items = db.taskChecklistItems().select("WHERE deleted_at IS NULL");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, "i1");

  // The line's title no longer matches the receipt, so undoing the add is stale.
  db.execute("UPDATE task_checklist_items SET title = 'Oat milk'");
  EXPECT_TRUE(isStale(restore(add)));
}

TEST_F(TaskFieldRestoreTest, AnEmptyReceiptIsRestoredWithoutTouchingTheDatabase) {
  // StatementCounter counts the statements run on db; zero shows an empty receipt never reaches
  // the database.
  StatementCounter counter(db);
  EXPECT_EQ(restore({}), (UndoRestore<TaskFieldsReceipt>{UndoRestored<TaskFieldsReceipt>{}}));
  EXPECT_EQ(counter.statements(), 0);
}

TEST_F(TaskFieldRestoreTest, AStaleRestoreInsideAnotherRestoreRefusesTheOuterOneWhole) {
  const auto rename = write({"t1"}, {"UPDATE tasks SET title = 'New' WHERE id = 't1'"});
  write({"t1"}, {"UPDATE tasks SET title = 'Newer' WHERE id = 't1'"});
  // The outer frame writes t2, then restores a rename that is already stale. restoredOrRollback
  // turns the stale answer into a rollback, so t2's write is undone too.
  const auto outcome = repository.runWrite([&] {
    return restoreInTransaction(db, [&] {
      db.execute("UPDATE tasks SET title = 'outer' WHERE id = 't2'");
      return restoredOrRollback(repository.restoreTaskFieldsInWrite(rename));
    });
  });
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(isStale(*outcome));
  EXPECT_EQ(row("t2").title, "Second");

  // Nested without the helper, the inner stale answer still reaches the outer frame.
  const auto nested = repository.runWrite([&] {
    return restoreInTransaction(db, [&] {
      db.execute("UPDATE tasks SET title = 'outer' WHERE id = 't2'");
      repository.restoreTaskFieldsInWrite(rename);
      return 0;
    });
  });
  ASSERT_TRUE(nested.has_value());
  EXPECT_TRUE(isStale(*nested));
  EXPECT_EQ(row("t2").title, "Second");
}

}  // namespace
}  // namespace velmo
