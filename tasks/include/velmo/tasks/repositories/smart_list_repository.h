#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/smart_list.h"
#include "velmo/tasks/receipts/task_status_receipt.h"
#include "velmo/tasks/receipts/undo_rows.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_clocks.h"
#include "velmo/tasks/repositories/repository_streams.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"
#include "velmo/tasks/repositories/undo_restore.h"

namespace velmo {

using SmartListTaskOrderReceipt = UndoRowReceipt<SmartListTaskOrderUndoField>;

// The user's smart lists (smart_lists): created with their sidebar placement,
// edited, moved to Recently Deleted, watched.
class SmartListRepository {
 public:
  virtual ~SmartListRepository() = default;

  // The live lists (not deleted); a row that cannot be read (its stamps, its
  // conditions document) makes the emission an error event.
  virtual Observable<std::vector<SmartList>> watchLists() = 0;
  // The live list with that id, or none.
  virtual Observable<std::optional<SmartList>> watchList(const std::string& id) = 0;

  // A new list with the caller's id, shown last among the shown smart lists.
  virtual Result<SmartList, TaskFailure> create(const std::string& id, const std::string& title) = 0;
  virtual Result<void, TaskFailure> rename(const std::string& id, const std::string& title) = 0;
  virtual Result<void, TaskFailure> setIcon(const std::string& id, const std::string& iconKey) = 0;
  // No colour clears it.
  virtual Result<void, TaskFailure> setIconColor(const std::string& id, std::optional<IconColor> color) = 0;
  virtual Result<void, TaskFailure> saveConditions(const std::string& id,
                                                   const std::vector<SmartListCondition>& conditions,
                                                   SmartListMatchMode matchMode) = 0;
  // Moves the list to Recently Deleted as a group of its own; its placement
  // and task order stay for a restore.
  virtual Result<TrashGroupReceipt, TaskFailure> deleteList(const std::string& id) = 0;

  // A smart list's manual task order is sparse: a task has a stored key only
  // once a reorder gave it one, and sorts by its creation time otherwise.

  // Task id to stored key, for every order row of the list (also of tasks
  // that no longer match or are deleted).
  virtual Observable<std::unordered_map<std::string, std::string>> watchTaskOrder(const std::string& smartListId) = 0;
  // Stores keys for the tasks whose place the new order changes;
  // orderedTaskIds is the whole list after the drop, top first.
  virtual Result<SmartListTaskOrderReceipt, TaskFailure> reorderTasks(
      const std::unordered_set<std::string>& movedTaskIds, const std::vector<std::string>& orderedTaskIds,
      const std::string& smartListId) = 0;
  // Undo and redo of a reorder; stale when its rows changed since.
  virtual Result<UndoRestore<SmartListTaskOrderReceipt>, TaskFailure> restoreTaskOrder(
      const SmartListTaskOrderReceipt& receipt) = 0;
};

class SmartListRepositoryImpl final : public SmartListRepository {
 public:
  SmartListRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks);

  Observable<std::vector<SmartList>> watchLists() override;
  Observable<std::optional<SmartList>> watchList(const std::string& id) override;
  Result<SmartList, TaskFailure> create(const std::string& id, const std::string& title) override;
  Result<void, TaskFailure> rename(const std::string& id, const std::string& title) override;
  Result<void, TaskFailure> setIcon(const std::string& id, const std::string& iconKey) override;
  Result<void, TaskFailure> setIconColor(const std::string& id, std::optional<IconColor> color) override;
  Result<void, TaskFailure> saveConditions(const std::string& id, const std::vector<SmartListCondition>& conditions,
                                           SmartListMatchMode matchMode) override;
  Result<TrashGroupReceipt, TaskFailure> deleteList(const std::string& id) override;
  Observable<std::unordered_map<std::string, std::string>> watchTaskOrder(const std::string& smartListId) override;
  Result<SmartListTaskOrderReceipt, TaskFailure> reorderTasks(const std::unordered_set<std::string>& movedTaskIds,
                                                              const std::vector<std::string>& orderedTaskIds,
                                                              const std::string& smartListId) override;
  Result<UndoRestore<SmartListTaskOrderReceipt>, TaskFailure> restoreTaskOrder(
      const SmartListTaskOrderReceipt& receipt) override;

 private:
  template <class Body>
  auto write(Body&& body) {
    return runRepositoryWrite(*queue_, std::forward<Body>(body));
  }
  Result<void, TaskFailure> update(const std::string& id, SmartListsCompanion values);
  std::optional<std::string> readLiveSmartListId(const std::string& id);
  bool isLiveTask(const std::string& taskId);
  UndoRowSnapshots<SmartListTaskOrderUndoField> orderSnapshots(const std::vector<std::string>& ids);
  std::string nowText() const;

  LocalDatabase& database_;
  LocalTaskScope scope_;
  UtcClock clock_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

std::unique_ptr<SmartListRepositoryImpl> createLocalSmartListRepository(LocalDatabase& database, LocalTaskScope scope,
                                                                        RepositoryClocks clocks);

}  // namespace velmo
