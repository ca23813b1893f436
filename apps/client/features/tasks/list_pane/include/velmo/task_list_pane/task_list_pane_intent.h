/*
 * Gathers every intent a list pane's views can raise into the one variant, TaskListPaneIntent,
 * that the controller's handle method takes. Each alternative is a small struct carrying the ids,
 * title or event it concerns; the paste and reorder-blocked intents carry nothing.
 */
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "velmo/task_list_shared/models/task_list/pending_task_completions.h"
#include "velmo/task_list_shared/models/task_list/task_reorder_events.h"
#include "velmo/task_workspace/task_list.h"

namespace velmo {

// What the pane's views raise to its controller; nothing else reaches it.
struct TaskListPaneProjectSectionMoved {
  TaskSectionReorderEvent event;
};
struct TaskListPaneProjectSectionDeleted {
  std::string sectionId;
};
struct TaskListPaneProjectSectionRenamed {
  std::string sectionId;
  std::string title;
};
struct TaskListPaneProjectSectionEditingChanged {
  std::string sectionId;
  bool editing = false;
};
struct TaskListPaneProjectOpened {
  std::string projectId;
};
struct TaskListPaneTagFilterRequested {
  std::string tagId;
};
struct TaskListPanePasteRequested {};
struct TaskListPaneReorderBlocked {};
struct TaskListPaneReorderRequested {
  TaskReorderEvent event;
};
struct TaskListPaneTaskArrivalCompleted {
  std::string taskId;
};
struct TaskListPaneTaskExitCompleted {
  std::string taskId;
};
struct TaskListPaneTasksDeleted {
  std::vector<std::string> taskIds;
};
// Several ids share one change, so a batch of rows completed together arrives as a single intent.
struct TaskListPaneCompletionChanged {
  std::vector<std::string> taskIds;
  // Defaults to completed when a sender leaves it unset.
  TaskListCompletionChange change = TaskListCompletionChange::completed;
};
// Wraps an intent of the shared workspace list view so it reaches the pane's controller through
// the same handle method.
struct TaskListPaneWorkspaceIntent {
  TaskWorkspaceTaskListIntent intent;
};

using TaskListPaneIntent =
    std::variant<TaskListPaneProjectSectionMoved, TaskListPaneProjectSectionDeleted, TaskListPaneProjectSectionRenamed,
                 TaskListPaneProjectSectionEditingChanged, TaskListPaneProjectOpened, TaskListPaneTagFilterRequested,
                 TaskListPanePasteRequested, TaskListPaneReorderBlocked, TaskListPaneReorderRequested,
                 TaskListPaneTaskArrivalCompleted, TaskListPaneTaskExitCompleted, TaskListPaneTasksDeleted,
                 TaskListPaneCompletionChanged, TaskListPaneWorkspaceIntent>;

}  // namespace velmo
