// A smart list's manual task order: sparse order rows, reordered and restored.

#include <map>

#include "repositories/row_restore.h"
#include "repositories/tasks/id_list.h"
#include "velmo/tasks/domain/smart_list_task_order.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/smart_list_repository.h"

namespace velmo {
namespace {

UndoRowSnapshot<SmartListTaskOrderUndoField> snapshotOf(const SmartListTaskOrder& row) {
  // Only these three fields are captured for undo; the stamps are not, so a restore sets updatedAt
  // to the time of the restore.
  return {{{SmartListTaskOrderUndoField::smartListId, SqlValue(row.smartListId)},
           {SmartListTaskOrderUndoField::taskId, SqlValue(row.taskId)},
           {SmartListTaskOrderUndoField::sortKey, SqlValue(row.sortKey)}}};
}

std::string textOf(const UndoRowSnapshot<SmartListTaskOrderUndoField>& snapshot, SmartListTaskOrderUndoField field) {
  // A field missing from the snapshot reads as an empty string.
  return snapshotText(snapshot, field).value_or("");
}

}  // namespace

bool SmartListRepositoryImpl::isLiveTask(const std::string& taskId) {
  // Tasks are matched by access scope, not by user id as smart lists and order rows are.
  return !database_.select("SELECT id FROM tasks WHERE id = ? AND access_scope_id = ? AND deleted_at IS NULL",
                           {taskId, scope_.accessScopeId})
              .empty();
}

UndoRowSnapshots<SmartListTaskOrderUndoField> SmartListRepositoryImpl::orderSnapshots(
    const std::vector<std::string>& ids) {
  UndoRowSnapshots<SmartListTaskOrderUndoField> snapshots;
  // Returning early keeps an empty id list out of the IN clause.
  if (ids.empty()) return snapshots;
  for (const auto& row : database_.smartListTaskOrders().select(std::string("WHERE user_id = ? AND id") + kInIdList,
                                                                {scope_.userId, idListArgument(ids)})) {
    snapshots.emplace_back(row.id, snapshotOf(row));
  }
  return snapshots;
}

Observable<std::unordered_map<std::string, std::string>> SmartListRepositoryImpl::watchTaskOrder(
    const std::string& smartListId) {
  const std::string sql = "SELECT * FROM smart_list_task_orders WHERE user_id = ? AND smart_list_id = ?";
  std::function<std::unordered_map<std::string, std::string>()> read = [this, sql, smartListId] {
    std::unordered_map<std::string, std::string> keys;
    for (const auto& row : database_.smartListTaskOrders().query(sql, {scope_.userId, smartListId})) {
      // Maps task id to sort key. Only tasks that have an order row appear, so most tasks may be
      // absent.
      keys.insert_or_assign(row.taskId, row.sortKey);
    }
    return keys;
  };
  return streams_.watchQuery(sql, std::move(read));
}

Result<SmartListTaskOrderReceipt, TaskFailure> SmartListRepositoryImpl::reorderTasks(
    const std::unordered_set<std::string>& movedTaskIds, const std::vector<std::string>& orderedTaskIds,
    const std::string& smartListId) {
  return write([&] {
    // An empty order writes nothing, and the list itself is not checked.
    if (orderedTaskIds.empty()) return SmartListTaskOrderReceipt{};
    // The key planner assumes every task once; a repeat would give one task
    // two places.
    if (std::unordered_set<std::string>(orderedTaskIds.begin(), orderedTaskIds.end()).size() != orderedTaskIds.size()) {
      throw TaskFailureException(TaskValidationFailure{"A Task can appear only once in a Smart List order."});
    }
    return database_.transaction([&] {
      // The checks run inside the transaction, so the list and tasks cannot be deleted between the
      // checks and the writes.
      if (!readLiveSmartListId(smartListId)) throw TaskFailureException(TaskNotFoundFailure{"Smart List", smartListId});

      std::unordered_map<std::string, std::optional<Instant>> createdAt;
      for (const auto& task : database_.tasks().select(
               std::string("WHERE access_scope_id = ? AND deleted_at IS NULL AND id") + kInIdList,
               {scope_.accessScopeId, idListArgument(orderedTaskIds)})) {
        createdAt.emplace(task.id, parseStorageTimestampUtcRequired(task.createdAt));
      }
      // Every ordered id must be a live task in the access scope; the first that is not fails the
      // whole reorder.
      for (const auto& id : orderedTaskIds) {
        if (!createdAt.contains(id)) throw TaskFailureException(TaskNotFoundFailure{"task", id});
      }

      std::map<std::string, SmartListTaskOrder> existing;
      std::unordered_map<std::string, std::string> storedKeys;
      // Only rows for the tasks being ordered are loaded; other rows of the list stay untouched.
      for (auto& row : database_.smartListTaskOrders().select(
               std::string("WHERE user_id = ? AND smart_list_id = ? AND task_id") + kInIdList,
               {scope_.userId, smartListId, idListArgument(orderedTaskIds)})) {
        storedKeys.insert_or_assign(row.taskId, row.sortKey);
        existing.insert_or_assign(row.taskId, std::move(row));
      }

      // The plan holds only tasks whose key must change; an empty plan writes nothing and gives an
      // empty receipt.
      const auto plan = planSmartListTaskOrder(createdAt, movedTaskIds, orderedTaskIds, storedKeys);
      if (plan.empty()) return SmartListTaskOrderReceipt{};

      const std::string now = nowText();
      UndoRowSnapshots<SmartListTaskOrderUndoField> before;
      std::vector<std::string> writtenIds;
      for (const auto& change : plan) {
        const auto stored = existing.find(change.id);
        const bool hasRow = stored != existing.end();
        // Only rows that existed get a before snapshot, so a new row shows up in the diff with no
        // before, and a restore deletes it.
        if (hasRow) before.emplace_back(stored->second.id, snapshotOf(stored->second));
        // An existing row keeps its id and creation time; a new row gets an id derived from user,
        // list and task.
        const std::string rowId = hasRow ? stored->second.id : smartListTaskOrderId(scope_.userId, smartListId, change.id);
        database_.smartListTaskOrders().insertOnConflictUpdate(SmartListTaskOrdersCompanion::insert(
            {.id = rowId,
             .userId = scope_.userId,
             .smartListId = smartListId,
             .taskId = change.id,
             .sortKey = change.key,
             .createdAt = hasRow ? stored->second.createdAt : now,
             .updatedAt = now}));
        writtenIds.push_back(rowId);
      }
      // Compares the rows before and after, read back from the database.
      return SmartListTaskOrderReceipt{diffUndoRows(before, orderSnapshots(writtenIds))};
    });
  });
}

Result<UndoRestore<SmartListTaskOrderReceipt>, TaskFailure> SmartListRepositoryImpl::restoreTaskOrder(
    const SmartListTaskOrderReceipt& receipt) {
  using Field = SmartListTaskOrderUndoField;
  return write([&]() -> UndoRestore<SmartListTaskOrderReceipt> {
    // An empty receipt counts as restored without opening a transaction.
    if (receipt.isEmpty()) return UndoRestored<SmartListTaskOrderReceipt>{receipt};
    const std::string now = nowText();
    const std::vector<std::string> ids = receipt.ids();
    return restoreInTransaction(database_, [&] {
      // The current state is captured so the restore itself returns a receipt that can be undone
      // again.
      const auto before = orderSnapshots(ids);
      std::map<std::string, SmartListTaskOrder> current;
      for (auto& row : database_.smartListTaskOrders().select(std::string("WHERE user_id = ? AND id") + kInIdList,
                                                              {scope_.userId, idListArgument(ids)})) {
        current.emplace(row.id, std::move(row));
      }
      auto liveSnapshot = [](const SmartListTaskOrder& row) { return std::optional(snapshotOf(row)); };
      // Bringing a row back needs its list and its task still live.
      auto stillValid = [&](const UndoRowChange<Field>& change) {
        // Deleting a row, or rewriting one that still exists, is always allowed; recreating a gone
        // row needs both its list and its task to be live.
        return !change.before || current.contains(change.id) ||
               (readLiveSmartListId(textOf(*change.before, Field::smartListId)) &&
                isLiveTask(textOf(*change.before, Field::taskId)));
      };
      // Runs before any row is touched, with the rows as they are now and the validity test above.
      requireFreshRowChanges(receipt, current, liveSnapshot, stillValid);
      for (const auto& change : receipt.changes) {
        // A change with no before is a row the reorder created, so undoing it deletes that row.
        if (!change.before) {
          database_.execute("DELETE FROM smart_list_task_orders WHERE id = ? AND user_id = ?", {change.id, scope_.userId});
          continue;
        }
        const auto row = current.find(change.id);
        // Writes the old list, task and key back; the creation time is kept when the row still
        // exists.
        database_.smartListTaskOrders().insertOnConflictUpdate(SmartListTaskOrdersCompanion::insert(
            {.id = change.id,
             .userId = scope_.userId,
             .smartListId = textOf(*change.before, Field::smartListId),
             .taskId = textOf(*change.before, Field::taskId),
             .sortKey = textOf(*change.before, Field::sortKey),
             .createdAt = row != current.end() ? row->second.createdAt : now,
             .updatedAt = now}));
      }
      return SmartListTaskOrderReceipt{diffUndoRows(before, orderSnapshots(ids))};
    });
  });
}

}  // namespace velmo
