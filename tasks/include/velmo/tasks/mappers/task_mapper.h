#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/local_db/sqlite_connection.h"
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

// Reads tasks straight from the columns of a statement that selects a tasks
// row (among other columns, found by name once), without copying them into a
// TaskRow first: the list reads map thousands of rows at a time. Reads as
// mapTaskRecord does, and fails where reading a TaskRow would.
class TaskRecordReader {
 public:
  explicit TaskRecordReader(const std::vector<std::string>& columnNames);

  // The columns the reader uses, for a select list: "tasks.id, tasks.title, ...".
  static std::string selectList();

  // The row's task without its children (they are loaded per batch).
  Task read(const StatementRow& row) const;
  // The repeat rule the row names, whether or not the rule row exists.
  std::optional<std::string> recurrenceRuleId(const StatementRow& row) const;

 private:
  std::vector<std::size_t> positions_;  // by TaskRow column, in declaration order
};

// Throws FormatError when created_at or updated_at cannot be read.
TaskAttachment mapTaskAttachmentRecord(const TaskAttachmentRow& row);

}  // namespace velmo
