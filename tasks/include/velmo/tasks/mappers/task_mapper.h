#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/local_db/tables/task_attachments_table.h"
#include "velmo/local_db/tables/tasks_table.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// The task of one row, with what the caller loaded for it: live attachments
// (by created_at), live checklist items (sort_key, then id, descending), the
// repeat rule named by the row, and the live tags' ids and names (by tag id).
// Never fails: a stored text that cannot be read becomes none.
Task mapTaskRecord(const TaskRow& row, std::vector<TaskAttachment> attachments,
                   std::vector<ChecklistItem> checklistItems, std::optional<TaskRecurrenceRule> recurrenceRule,
                   std::vector<std::string> tagIds, std::vector<std::string> tags);

// Throws FormatError when created_at or updated_at cannot be read.
TaskAttachment mapTaskAttachmentRecord(const TaskAttachmentRow& row);

}  // namespace velmo
