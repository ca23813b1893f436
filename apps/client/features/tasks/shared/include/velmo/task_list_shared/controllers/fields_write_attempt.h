#pragma once

#include <functional>
#include <memory>
#include <string>

#include "velmo/base/storage_facade.h"
#include "velmo/task_list_shared/controllers/reorder_queue.h"
#include "velmo/task_list_shared/controllers/task_write_recorder.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The ids of a live list in its stored order, read at once on the storage thread.
std::vector<std::string> storedListOrder(const Observable<TaskList>& list);

// One field write of a list as one storage job: `write` reads what it
// changes and writes it in the same job, so nothing commits in between. A
// non-empty receipt is one step under `label`; a failure is shown with
// `failureText` and "Try again". `answer` gets whether the first attempt
// succeeded, or with `answersChanged` whether it changed anything.
struct FieldsWriteAttempt : std::enable_shared_from_this<FieldsWriteAttempt> {
  using Write = std::function<Result<TaskFieldsReceipt, TaskFailure>(TaskRepositoryImpl& tasks, CalendarDay today)>;

  StorageFacade<LocalDataCore>* storage = nullptr;
  TaskWriteRecorder* recorder = nullptr;
  std::function<CalendarDay()> today;
  Write write;
  std::string label = "Reorder Tasks";
  std::string failureText = "Unable to reorder tasks.";
  bool answersChanged = false;
  std::function<void(bool)> answer;

  // Queued behind the writes before it (a list's reorders); `done` gets the answer.
  void enqueueOn(ReorderQueue& queue, std::function<void(bool)> done);
  void run();
};

}  // namespace velmo
