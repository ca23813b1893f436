/*
 * Declares task_views, one saved view per row. Each row has a scope_kind and four nullable ids
 * naming a system list, area, project or smart list. No constraint here ties those ids to
 * scope_kind, and none of them is a declared reference.
 */
#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// The saved views of the built-in lists: name, filters (JSON text), sort and
// grouping keys, display flags and the place among the list's tabs.
#define VELMO_TASK_VIEWS_COLUMNS(COLUMN)                                              \
  COLUMN(id, Text, "id", notNull())                                                   \
  COLUMN(userId, Text, "user_id", notNull())                                          \
  COLUMN(scopeKind, Text, "scope_kind", notNull())                                    \
  COLUMN(systemListId, Text, "system_list_id", nullable())                            \
  COLUMN(areaId, Text, "area_id", nullable())                                         \
  COLUMN(projectId, Text, "project_id", nullable())                                   \
  COLUMN(smartListId, Text, "smart_list_id", nullable())                              \
  COLUMN(name, Text, "name", notNull())                                               \
  COLUMN(filters, Text, "filters", notNull())                                         \
  COLUMN(sortKey, Text, "sort_key", notNull())                                        \
  COLUMN(groupKey, Text, "group_key", notNull())                                      \
  COLUMN(showTags, Boolean, "show_tags", notNull().withDefault("1"))                  \
  COLUMN(showTaskHome, Boolean, "show_task_home", notNull().withDefault("1"))         \
  COLUMN(showNotesPreview, Boolean, "show_notes_preview", notNull().withDefault("0")) \
  COLUMN(showProjects, Boolean, "show_projects", notNull().withDefault("1"))          \
  COLUMN(position, Integer, "position", notNull())                                    \
  COLUMN(createdAt, Text, "created_at", notNull())                                    \
  COLUMN(updatedAt, Text, "updated_at", notNull())

// Keyed by id. The flag defaults are unquoted numeric SQL literals: a new view shows tags, task
// home and projects (1) but hides the notes preview (0). filters, sort_key, group_key and position
// have no default and must be set on insert.
VELMO_TABLE(TaskViewsTable, TaskView, TaskViewsCompanion, "task_views", VELMO_TASK_VIEWS_COLUMNS, "id")

}  // namespace velmo
