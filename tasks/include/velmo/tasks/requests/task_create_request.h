#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/models/task_recurrence_rule.h"
#include "velmo/tasks/models/task_when.h"
#include "velmo/tasks/requests/task_create_placement.h"
#include "velmo/tasks/requests/task_sync_requests.h"

namespace velmo {

struct TaskCreateChecklistItem {
  std::string title;
  bool isCompleted = false;
  bool operator==(const TaskCreateChecklistItem&) const = default;
};

// One task to create. An absent when means anytime unless the placement or
// the repeat rule gives one.
struct TaskRepositoryCreateRequest {
  std::optional<std::string> id;  // none: the repository makes one
  std::string title;
  TaskCreatePlacement placement;
  std::optional<std::string> notes;  // Markdown
  std::vector<std::string> tags;  // tag names, resolved to the user's tags (made when missing)
  OptionalTaskWhen when;
  std::optional<CalendarDay> deadline;
  std::optional<TaskRecurrenceRule> recurrence;
  std::vector<TaskCreateChecklistItem> checklistItems;
  std::optional<TaskAttachmentSyncRequest> attachments;
  std::optional<TaskReminderTimeOfDay> reminderTime;

  bool operator==(const TaskRepositoryCreateRequest&) const = default;
};

}  // namespace velmo
