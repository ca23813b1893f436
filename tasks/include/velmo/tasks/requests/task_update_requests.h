#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/models/task_recurrence_rule.h"
#include "velmo/tasks/models/task_when.h"
#include "velmo/tasks/requests/task_field_patch.h"
#include "velmo/tasks/requests/task_movement_destination.h"
#include "velmo/tasks/requests/task_sync_requests.h"

namespace velmo {

// The editor's save of one task. The title is always given; the optional
// lists replace the task's whole set when present and are left alone when not.
struct TaskDetailUpdateRequest {
  std::string taskId;
  std::string title;
  TaskFieldPatch<std::string> notes;
  TaskFieldPatch<TaskWhenValue> when;
  TaskFieldPatch<CalendarDay> deadline;
  TaskFieldPatch<TaskRecurrenceRule> recurrence;  // clearing it stops the repeats
  TaskFieldPatch<TaskReminderTimeOfDay> reminderTime;
  std::optional<std::vector<std::string>> tagIds;
  std::optional<TaskChecklistSyncRequest> checklist;
  std::optional<TaskAttachmentSyncRequest> attachments;
  std::optional<TaskMovementDestination> destination;  // a move made with the edit

  bool operator==(const TaskDetailUpdateRequest&) const = default;
};

// One deadline for several tasks; it must set or clear.
struct TaskDeadlineUpdateRequest {
  std::vector<std::string> taskIds;
  TaskFieldPatch<CalendarDay> deadline;
  bool operator==(const TaskDeadlineUpdateRequest&) const = default;
};

// One when for several tasks; none is anytime.
struct TaskWhenUpdateRequest {
  std::vector<std::string> taskIds;
  OptionalTaskWhen when;
  bool operator==(const TaskWhenUpdateRequest&) const = default;
};

// Each task gets exactly these own tags.
struct TaskTagsUpdateRequest {
  std::vector<std::string> taskIds;
  std::vector<std::string> tagIds;
  bool operator==(const TaskTagsUpdateRequest&) const = default;
};

// A project's tasks in their new order, the new section of each task whose
// section changes (none: out of any section), and the tasks the user moved.
struct ProjectTaskLayoutRequest {
  std::string projectId;
  std::vector<std::string> orderedTaskIds;
  std::map<std::string, std::optional<std::string>> sectionIdByTaskId;
  std::set<std::string> movedTaskIds;

  bool operator==(const ProjectTaskLayoutRequest&) const = default;
};

}  // namespace velmo
