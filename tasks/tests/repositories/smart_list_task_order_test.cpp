/*
 * Tests the manual task order inside a smart list. reorderTasks stores sort-key rows only for the
 * tasks moved, and restoreTaskOrder undoes or redoes those rows from a receipt. SetUp creates five
 * tasks and the list "s", then subscribes to watchTaskOrder so storedKeys always mirrors the
 * stored keys. shownOrder applies orderTasksForSmartList to the tasks and those keys, so checks
 * see the order the stored rows produce. Later tests cover stale undo and the refusals.
 */
#include <gtest/gtest.h>

#include "repositories/repository_fixture.h"
#include "velmo/tasks/domain/smart_list_task_order.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/repositories/smart_list_repository.h"

namespace velmo::testing {
namespace {

using Ids = std::vector<std::string>;

// Five tasks t1..t5 created a second apart, so without stored keys the list
// shows them newest first: t5, t4, t3, t2, t1.
class SmartListTaskOrderRepositoryTest : public RepositoryFixture {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 5; ++i) {
      auto row = taskRow("t" + std::to_string(i));
      // Seconds 1..5 give t5 the latest creation time, which is why the default order is newest
      // first. The single-digit pattern only works for up to nine tasks.
      row.createdAt = "2026-01-01T00:00:0" + std::to_string(i) + ".000Z";
      addTask(row);
    }
    ASSERT_TRUE(lists.create("s", "List"));
    // The subscription is held as a member so storedKeys keeps updating after each reorder and
    // restore.
    subscription = lists.watchTaskOrder("s").subscribe(
        [this](const std::unordered_map<std::string, std::string>& keys) { storedKeys = keys; });
  }

  Ids shownOrder() {
    std::vector<Task> tasks;
    // value() and the dereference assume every task still reads back. A trashed or unreadable task
    // would throw here.
    for (int i = 1; i <= 5; ++i) tasks.push_back(*repository.readTaskById("t" + std::to_string(i)).value());
    Ids ids;
    for (const auto& task : orderTasksForSmartList(tasks, storedKeys)) ids.push_back(task.id);
    return ids;
  }

  SmartListTaskOrderReceipt reorder(const Ids& order, const std::unordered_set<std::string>& moved) {
    // Arguments go in the order moved set, full order, list id. On failure the test is marked
    // failed and an empty receipt is returned, so the test can still run on.
    auto receipt = lists.reorderTasks(moved, order, "s");
    EXPECT_TRUE(receipt) << (receipt ? "" : toString(receipt.error()));
    return receipt.value_or(SmartListTaskOrderReceipt{});
  }

  UndoRestore<SmartListTaskOrderReceipt> restore(const SmartListTaskOrderReceipt& receipt) {
    auto outcome = lists.restoreTaskOrder(receipt);
    EXPECT_TRUE(outcome);
    // On failure this falls back to UndoStale, so later isStale checks still run.
    return outcome.value_or(UndoStale{});
  }

  static SmartListTaskOrderReceipt restored(const UndoRestore<SmartListTaskOrderReceipt>& outcome) {
    // std::get throws if the outcome was stale, so call this only after checking isStale.
    return std::get<UndoRestored<SmartListTaskOrderReceipt>>(outcome).value;
  }

  std::size_t rowCount() { return db.smartListTaskOrders().select().size(); }

  SmartListRepositoryImpl lists{db, LocalTaskScope{kScope, kScope}, clocks()};
  std::unordered_map<std::string, std::string> storedKeys;
  Subscription subscription;
};

TEST_F(SmartListTaskOrderRepositoryTest, AFirstReorderStoresOnlyTheKeysItNeeds) {
  ASSERT_EQ(shownOrder(), (Ids{"t5", "t4", "t3", "t2", "t1"}));
  // Only t1 moved. The other four already sit in their default order, so one row is stored. The
  // change has no before value because the row is new.
  const auto receipt = reorder({"t1", "t5", "t4", "t3", "t2"}, {"t1"});
  EXPECT_EQ(shownOrder(), (Ids{"t1", "t5", "t4", "t3", "t2"}));
  EXPECT_EQ(rowCount(), 1u);
  ASSERT_EQ(receipt.changes.size(), 1u);
  EXPECT_EQ(receipt.changes[0].id, smartListTaskOrderId(kScope, "s", "t1"));
  EXPECT_FALSE(receipt.changes[0].before.has_value());
}

TEST_F(SmartListTaskOrderRepositoryTest, UndoDeletesACreatedRowAndRedoBringsItBackWithItsId) {
  const auto receipt = reorder({"t1", "t5", "t4", "t3", "t2"}, {"t1"});
  // Undoing a created row deletes it, and the order falls back to creation time. Redo recreates
  // the row with its original id.
  const auto undone = restore(receipt);
  ASSERT_FALSE(isStale(undone));
  EXPECT_EQ(rowCount(), 0u);
  EXPECT_EQ(shownOrder(), (Ids{"t5", "t4", "t3", "t2", "t1"}));

  const auto redone = restore(restored(undone));
  ASSERT_FALSE(isStale(redone));
  const auto rows = db.smartListTaskOrders().select();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, receipt.changes[0].id);
  EXPECT_EQ(shownOrder(), (Ids{"t1", "t5", "t4", "t3", "t2"}));
}

TEST_F(SmartListTaskOrderRepositoryTest, ASecondMoveChangesOneRowAndUndoesToItsOldKey) {
  reorder({"t1", "t5", "t4", "t3", "t2"}, {"t1"});
  const std::string firstKey = storedKeys.at("t1");
  // The second move rewrites t1's existing row, so there is still one change. Undo restores the
  // key from the first move.
  const auto receipt = reorder({"t5", "t1", "t4", "t3", "t2"}, {"t1"});
  ASSERT_EQ(receipt.changes.size(), 1u);
  EXPECT_EQ(shownOrder(), (Ids{"t5", "t1", "t4", "t3", "t2"}));

  const auto undone = restore(receipt);
  ASSERT_FALSE(isStale(undone));
  EXPECT_EQ(storedKeys.at("t1"), firstKey);
  const auto redone = restore(restored(undone));
  ASSERT_FALSE(isStale(redone));
  EXPECT_EQ(shownOrder(), (Ids{"t5", "t1", "t4", "t3", "t2"}));
}

TEST_F(SmartListTaskOrderRepositoryTest, RestoresAgainstTasksMovedToRecentlyDeleted) {
  const auto created = reorder({"t1", "t5", "t4", "t3", "t2"}, {"t1"});
  const auto undone = restore(created);
  // Trashing t1 makes the redo that would recreate its row stale, and nothing is written. The
  // later part shows that restoring a row that already exists does not check the task.
  db.execute("UPDATE tasks SET deleted_at = 'x', trash_group_id = 'g' WHERE id = 't1'");
  EXPECT_TRUE(isStale(restore(restored(undone))));
  EXPECT_EQ(rowCount(), 0u);

  db.execute("UPDATE tasks SET deleted_at = NULL, trash_group_id = NULL WHERE id = 't1'");
  reorder({"t1", "t5", "t4", "t3", "t2"}, {"t1"});
  const auto moved = reorder({"t5", "t1", "t4", "t3", "t2"}, {"t1"});
  db.execute("UPDATE tasks SET deleted_at = 'x', trash_group_id = 'g' WHERE id = 't1'");
  EXPECT_FALSE(isStale(restore(moved))) << "an existing row is restored whatever its task's state";
}

TEST_F(SmartListTaskOrderRepositoryTest, UndoIsStaleWhenARowChangedSince) {
  const auto receipt = reorder({"t1", "t5", "t4", "t3", "t2"}, {"t1"});
  // Any outside edit to a row since the reorder makes undo stale, and the edited row is left in
  // place.
  db.execute("UPDATE smart_list_task_orders SET sort_key = '7'");
  EXPECT_TRUE(isStale(restore(receipt)));
  EXPECT_EQ(rowCount(), 1u);
}

TEST_F(SmartListTaskOrderRepositoryTest, Refusals) {
  // An empty reorder succeeds with an empty receipt. Each later call fails in turn: a task listed
  // twice, a trashed task, an unreadable created_at, and a trashed list. No order rows are
  // written.
  const auto empty = lists.reorderTasks({}, {}, "s");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isEmpty());

  const auto twice = lists.reorderTasks({"t1"}, {"t1", "t2", "t1"}, "s");
  ASSERT_FALSE(twice);
  EXPECT_EQ(toString(twice.error()), "TaskValidationFailure: A Task can appear only once in a Smart List order.");

  db.execute("UPDATE tasks SET deleted_at = 'x', trash_group_id = 'g' WHERE id = 't3'");
  const auto trashedTask = lists.reorderTasks({"t1"}, {"t1", "t3"}, "s");
  ASSERT_FALSE(trashedTask);
  EXPECT_EQ(toString(trashedTask.error()), "TaskNotFoundFailure: task t3");

  db.execute("UPDATE tasks SET created_at = 'yesterday' WHERE id = 't2'");
  const auto unreadable = lists.reorderTasks({"t1"}, {"t1", "t2"}, "s");
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(unreadable.error()));

  ASSERT_TRUE(lists.deleteList("s"));
  const auto trashedList = lists.reorderTasks({"t1"}, {"t1", "t4"}, "s");
  ASSERT_FALSE(trashedList);
  EXPECT_EQ(toString(trashedList.error()), "TaskNotFoundFailure: Smart List s");
  EXPECT_EQ(rowCount(), 0u);
}

}  // namespace
}  // namespace velmo::testing
