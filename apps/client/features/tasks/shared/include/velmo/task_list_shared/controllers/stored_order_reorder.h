#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmo/base/storage_facade.h"
#include "velmo/task_list_shared/controllers/reorder_queue.h"
#include "velmo/task_list_shared/controllers/task_write_recorder.h"
#include "velmo/task_list_shared/models/task_list/task_reorder_events.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The ids of a live list as stored, read at once on the storage thread.
std::vector<std::string> readStoredOrder(const Observable<TaskList>& list);

// Stores one list's reorders as "Reorder Tasks" steps. Each reorder waits for
// the one before it, then, in one storage job, reads the list's full stored
// order, merges the visible move into it (hidden tasks keep their slots) and
// writes the keys: nothing can commit between the read and the write, and
// queued reorders compose.
class StoredOrderReorder {
 public:
  struct Services {
    StorageFacade<LocalDataCore>* storage;
    TaskWriteRecorder* recorder;
    std::function<CalendarDay()> today;  // read when the reorder's turn comes
  };
  // Reads the stored order on the storage thread.
  using ReadOrder = std::function<std::vector<std::string>(TaskRepository&, CalendarDay today)>;
  // Writes the moved ids and the new full order.
  using WriteOrder = std::function<Result<TaskFieldsReceipt, TaskFailure>(
      TaskRepository&, const TaskReorderEvent&, const std::vector<std::string>& order, CalendarDay today)>;

  StoredOrderReorder(Services services, ReadOrder read, WriteOrder write);

  // Answers whether the reorder was written; a failure has been shown then.
  void apply(TaskReorderEvent event, TaskListPaneReady visible, std::function<void(bool)> done = {});

 private:
  struct Shared {
    Services services;
    ReadOrder read;
    WriteOrder write;
  };
  std::shared_ptr<const Shared> shared_;
  ReorderQueue queue_;
};

}  // namespace velmo
