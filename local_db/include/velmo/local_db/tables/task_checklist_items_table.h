/*
 * Declares task_checklist_items, where each row is one checklist line tied to a task through
 * task_id, and a task's lines are ordered by the text sort_key. Unlike project_sections,
 * access_scope_id has no default here, so each insert must give it.
 */
#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// The checklist lines of a task. A line is done when completed_at is set and
// removed (the row kept) when deleted_at is set.
#define VELMO_TASK_CHECKLIST_ITEMS_COLUMNS(COLUMN)                                                          \
  COLUMN(id, Text, "id", notNull())                                                                         \
  COLUMN(accessScopeId, Text, "access_scope_id", notNull())                                                 \
  COLUMN(userId, Text, "user_id", notNull())                                                                \
  COLUMN(taskId, Text, "task_id", constrained("NOT NULL REFERENCES tasks(id) DEFERRABLE INITIALLY DEFERRED")) \
  COLUMN(title, Text, "title", notNull())                                                                   \
  COLUMN(completedAt, Text, "completed_at", nullable())                                                     \
  COLUMN(sortKey, Text, "sort_key", notNull())                                                              \
  COLUMN(createdAt, Text, "created_at", notNull())                                                          \
  COLUMN(updatedAt, Text, "updated_at", notNull())                                                          \
  COLUMN(deletedAt, Text, "deleted_at", nullable())

// Keyed by id. The task reference is checked at commit rather than per statement, so a task and
// its lines can be inserted in either order inside one transaction.
VELMO_TABLE(TaskChecklistItemsTable, TaskChecklistItem, TaskChecklistItemsCompanion, "task_checklist_items",
            VELMO_TASK_CHECKLIST_ITEMS_COLUMNS, "id")

}  // namespace velmo
