/*
 * Declares the projects table. Each project has an access scope and owner, an optional area, a
 * when setting with an optional day, an optional deadline day, a status with completion and cancel
 * times, and a sort key. A new row that leaves out the when columns gets when_kind 'anytime' and
 * when_slot 'day', with when_on null. The single quotes make these SQL text literals, which the
 * enum columns read back as TaskWhenKind and TaskWhenSlot values.
 */
#pragma once

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/table.h"

namespace velmo {

// One row per project. area_id is not a declared reference. The three when
// columns are written together, as for tasks; sort_key is "ungrouped:<n>" or
// "area:<area id>:<n>", compared as text within the container.
#define VELMO_PROJECTS_COLUMNS(COLUMN)                                                      \
  COLUMN(id, Text, "id", notNull())                                                         \
  COLUMN(accessScopeId, Text, "access_scope_id", notNull())                                 \
  COLUMN(userId, Text, "user_id", notNull())                                                \
  COLUMN(areaId, Text, "area_id", nullable())                                               \
  COLUMN(title, Text, "title", notNull())                                                   \
  COLUMN(notes, Text, "notes", nullable())                                                  \
  COLUMN(whenKind, EnumText<TaskWhenKind>, "when_kind", notNull().withDefault("'anytime'")) \
  COLUMN(whenOn, Text, "when_on", nullable())                                               \
  COLUMN(whenSlot, EnumText<TaskWhenSlot>, "when_slot", notNull().withDefault("'day'"))     \
  COLUMN(deadlineOn, Text, "deadline_on", nullable())                                       \
  COLUMN(status, EnumText<ProjectStatus>, "status", notNull())                              \
  COLUMN(completedAt, Text, "completed_at", nullable())                                     \
  COLUMN(canceledAt, Text, "canceled_at", nullable())                                       \
  COLUMN(sortKey, Text, "sort_key", notNull())                                              \
  COLUMN(createdAt, Text, "created_at", notNull())                                          \
  COLUMN(updatedAt, Text, "updated_at", notNull())                                          \
  COLUMN(deletedAt, Text, "deleted_at", nullable())                                         \
  COLUMN(trashGroupId, Text, "trash_group_id", nullable())

// Keyed by id alone. area_id, notes, when_on, deadline_on and the completion, cancel and trash
// columns may all be null, so readers must handle each one missing.
VELMO_TABLE(ProjectsTable, ProjectRecord, ProjectsCompanion, "projects", VELMO_PROJECTS_COLUMNS, "id")

}  // namespace velmo
