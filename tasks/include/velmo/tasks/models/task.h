#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/models/task_recurrence_rule.h"
#include "velmo/tasks/models/task_when.h"

namespace velmo {

// One line of a task's checklist.
struct ChecklistItem {
  std::string id;
  std::string title;
  bool isCompleted = false;
  bool isDeleted = false;
  bool operator==(const ChecklistItem&) const = default;
};

// A file attached to a task, with its state on the server.
struct TaskAttachment {
  std::string id;
  std::string taskId;
  std::string userId;
  std::string filename;
  std::string mimeType;
  std::int64_t byteSize = 0;
  std::string sha256;  // hexadecimal SHA-256 of the content
  TaskAttachmentRemoteState remoteState = TaskAttachmentRemoteState::draft;
  Instant createdAt;
  Instant updatedAt;
  std::string accessScopeId;
  std::optional<Instant> deletedAt;
  bool operator==(const TaskAttachment&) const = default;
};

// One task as every list, rule and screen sees it: its row with its live
// checklist, tags, attachments and repeat rule. Copy and assign to change.
struct Task {
  std::string id;
  std::string title;
  std::optional<std::string> notes;  // Markdown
  TaskStatus status = TaskStatus::active;
  bool isArchived = false;
  bool isTrashed = false;
  std::optional<Instant> completedAt;
  std::optional<Instant> canceledAt;
  std::optional<Instant> createdAt;
  std::optional<Instant> updatedAt;
  std::vector<std::string> tags;    // names of the live tags, ordered by tag id
  std::vector<std::string> tagIds;  // their ids, position by position
  std::optional<std::string> areaId;
  std::optional<std::string> projectId;
  std::optional<std::string> sectionId;
  OptionalTaskWhen when;  // none: anytime
  std::optional<CalendarDay> deadline;
  std::optional<CalendarDay> recurrenceInstanceOn;
  std::optional<TaskRecurrenceRule> recurrenceRule;
  std::optional<TaskReminderTimeOfDay> reminderTime;
  bool hasRecurrence = false;  // from the rule id alone: true even when the rule row is missing
  std::vector<ChecklistItem> checklistItems;
  std::vector<TaskAttachment> attachments;
  TaskHomeType homeType = TaskHomeType::inbox;

  // The local date and time the reminder falls at: the planned day at the
  // reminder's time, a wall-clock time with no zone arithmetic.
  std::optional<LocalDateTime> reminderMoment() const;

  bool operator==(const Task&) const = default;
};

std::string toString(const ChecklistItem& item);
std::string toString(const TaskAttachment& attachment);
std::string toString(const Task& task);
std::ostream& operator<<(std::ostream& out, const Task& task);

}  // namespace velmo
