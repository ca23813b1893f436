/*
 * Publishes requests for the task list to select tasks and keeps the newest in latest_. An empty
 * selection is dropped, and a created task is sent alone with its flag set.
 */
#include "velmo/app_undo/task_list_selection_requests.h"

#include <utility>

namespace velmo {

void TaskListSelectionRequests::select(const std::vector<std::string>& taskIds) {
  if (taskIds.empty()) return;
  publish(TaskListSelectionRequest{taskIds, false});
}

void TaskListSelectionRequests::selectCreatedTask(const std::string& taskId) {
  publish(TaskListSelectionRequest{{taskId}, true});
}

void TaskListSelectionRequests::publish(TaskListSelectionRequest request) {
  latest_ = std::make_shared<const TaskListSelectionRequest>(std::move(request));
  requests_.emit(latest_);
}

}  // namespace velmo
