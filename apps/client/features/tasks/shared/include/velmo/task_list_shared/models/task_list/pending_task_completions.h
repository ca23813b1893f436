#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"

namespace velmo {

enum class PendingTaskCompletionPhase { completing, exiting, restoring };

enum class TaskListCompletionChange { completed, canceled, reopened };

// The status the held rows take for a change; none for a reopen.
std::optional<TaskStatus> heldStatusOf(TaskListCompletionChange change);
std::string toString(PendingTaskCompletionPhase phase);
std::string toString(TaskListCompletionChange change);

// Keeps completed and canceled rows in place while their writes settle: per
// task, a hold with the task as last seen, the status the user gave it and a
// phase. Plain data owned by one list pane; no timers, streams or writes.
class PendingTaskCompletions {
 public:
  struct Hold {
    PendingTaskCompletionPhase phase = PendingTaskCompletionPhase::completing;
    std::shared_ptr<const Task> snapshot;
    Instant heldAt;
    TaskStatus status = TaskStatus::completed;

    // The task as the list shows it while held.
    std::shared_ptr<const Task> presented() const;
  };

  // Refuses repeating tasks and tasks whose row is already leaving.
  bool hold(const std::shared_ptr<const Task>& task, TaskStatus status, Instant at);
  bool markRestoring(const std::string& taskId);
  bool release(const std::vector<std::string>& taskIds);
  // Spares exiting and restoring holds.
  bool releaseCompleting();
  bool beginExit(const TaskListPaneState& data);
  bool finishExit(const std::string& taskId);
  void reconcile(const TaskListPaneState& data);
  bool refresh(const std::shared_ptr<const Task>& task);
  // Lays the holds over the data, given what this returned last time.
  TaskListPaneState apply(const TaskListPaneState& data, const TaskListPaneState* previous) const;
  void clear() { holds_.clear(); }

  // Held ids in the order they were first held.
  std::vector<std::string> taskIds() const;
  std::set<std::string> exitingTaskIds() const;
  bool empty() const { return holds_.empty(); }
  const Hold* holdOf(const std::string& taskId) const;

 private:
  Hold* find(const std::string& taskId);
  std::vector<std::pair<std::string, Hold>> holds_;  // insertion order; a replaced hold keeps its place
};

}  // namespace velmo
