/*
 * Declares the tasks table by listing its columns once in the VELMO_TASKS_COLUMNS list and passing
 * that list to VELMO_TABLE. Each entry gives the member name, the stored type, the SQL column name
 * and whether NULL is allowed. Status, home type, when kind and when slot are stored as enum
 * texts. Every other column is plain text.
 */
#pragma once

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/table.h"

namespace velmo {

// One row per task. Instants are ISO-8601 UTC texts, days date-only texts,
// reminder times "HH:MM:00"; sort keys are decimal order keys. The rules
// between columns (finish state, home, when) are kept by the writers.
#define VELMO_TASKS_COLUMNS(COLUMN)                                      \
  COLUMN(id, Text, "id", notNull())                                      \
  COLUMN(accessScopeId, Text, "access_scope_id", notNull())              \
  COLUMN(userId, Text, "user_id", notNull())                             \
  COLUMN(title, Text, "title", notNull())                                \
  COLUMN(notes, Text, "notes", nullable())                               \
  COLUMN(status, EnumText<TaskStatus>, "status", notNull())              \
  COLUMN(completedAt, Text, "completed_at", nullable())                  \
  COLUMN(canceledAt, Text, "canceled_at", nullable())                    \
  COLUMN(archivedAt, Text, "archived_at", nullable())                    \
  COLUMN(homeType, EnumText<TaskHomeType>, "home_type", notNull())       \
  COLUMN(areaId, Text, "area_id", nullable())                            \
  COLUMN(projectId, Text, "project_id", nullable())                      \
  COLUMN(sectionId, Text, "section_id", nullable())                      \
  COLUMN(whenKind, EnumText<TaskWhenKind>, "when_kind", notNull())       \
  COLUMN(whenOn, Text, "when_on", nullable())                            \
  COLUMN(whenSlot, EnumText<TaskWhenSlot>, "when_slot", notNull())       \
  COLUMN(deadlineOn, Text, "deadline_on", nullable())                    \
  COLUMN(reminderTime, Text, "reminder_time", nullable())                \
  COLUMN(todaySortKey, Text, "today_sort_key", nullable())               \
  COLUMN(sortKey, Text, "sort_key", notNull())                           \
  COLUMN(recurrenceRuleId, Text, "recurrence_rule_id", nullable())       \
  COLUMN(recurrenceInstanceOn, Text, "recurrence_instance_on", nullable()) \
  COLUMN(createdAt, Text, "created_at", notNull())                       \
  COLUMN(updatedAt, Text, "updated_at", notNull())                       \
  COLUMN(deletedAt, Text, "deleted_at", nullable())                      \
  COLUMN(trashGroupId, Text, "trash_group_id", nullable())

// The SQL table is named "tasks", and "id" is passed as its key column. Its instant columns
// (completed_at, updated_at and the like) must be compared with COLLATE velmo_timestamp, because
// three-digit and six-digit fraction texts do not sort in time order as plain text. The table is
// among those LocalDatabase::allTables lists, so an opened file is checked for it.
VELMO_TABLE(TasksTable, TaskRow, TasksCompanion, "tasks", VELMO_TASKS_COLUMNS, "id")

}  // namespace velmo
