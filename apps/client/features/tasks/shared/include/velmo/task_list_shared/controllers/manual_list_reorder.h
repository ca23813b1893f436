#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "velmo/base/storage_facade.h"
#include "velmo/task_list_shared/controllers/reorder_queue.h"
#include "velmo/task_list_shared/controllers/task_write_recorder.h"
#include "velmo/task_list_shared/models/task_list/task_reorder_events.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// Stores a reorder of a flat list in the general order: the Inbox (its open
// tasks only) or Anytime and Someday (the whole list). Each reorder waits for
// the one before it, then reads the list and writes the keys in one storage
// job, never from a snapshot of the UI that may lag a commit; a failing one
// does not block the next.
class ManualListReorder {
 public:
  struct Services {
    StorageFacade<LocalDataCore>* storage;
    TaskWriteRecorder* recorder;
    std::function<CalendarDay()> today;  // read when the reorder's turn comes
  };

  // None for the Inbox.
  ManualListReorder(Services services, std::optional<SystemTaskListId> listId);

  // Answers whether the reorder was written; a failure has been shown then.
  void apply(TaskReorderEvent event, TaskListPaneReady visible, std::function<void(bool)> done = {});

 private:
  std::shared_ptr<const Services> services_;
  std::optional<SystemTaskListId> listId_;
  ReorderQueue queue_;
};

}  // namespace velmo
