#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"

namespace velmo {

// A one-shot request to select tasks in the visible list: after an undo or a
// redo, its tasks; after the editor created a task the list shows, that task.
// Requests compare by identity: every request is new, even for the same ids.
struct TaskListSelectionRequest {
  std::vector<std::string> taskIds;
  bool selectsCreatedTask = false;

  std::optional<std::string> createdTaskId() const {
    if (!selectsCreatedTask || taskIds.size() != 1) return std::nullopt;
    return taskIds.front();
  }
};

// Holds the latest request and announces each new one to the visible list.
class TaskListSelectionRequests {
 public:
  // Nothing for an empty list.
  void select(const std::vector<std::string>& taskIds);
  void selectCreatedTask(const std::string& taskId);

  std::shared_ptr<const TaskListSelectionRequest> latest() const { return latest_; }
  Observable<std::shared_ptr<const TaskListSelectionRequest>> requests() const { return requests_.observable(); }

 private:
  void publish(TaskListSelectionRequest request);

  std::shared_ptr<const TaskListSelectionRequest> latest_;
  Subject<std::shared_ptr<const TaskListSelectionRequest>> requests_;
};

}  // namespace velmo
