/*
 * Declares the project_sections table by handing its column list macro to VELMO_TABLE, together
 * with the table, row and companion names and the SQL name. Each section points at one project
 * through project_id. Every insert must give title, status and sort_key, while deleted_at and
 * trash_group_id may stay null.
 */
#pragma once

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/table.h"

namespace velmo {

// The named sections inside a project. Scope and owner default to 'local'
// (rows carried over from files that had no such columns).
#define VELMO_PROJECT_SECTIONS_COLUMNS(COLUMN)                                                                         \
  COLUMN(id, Text, "id", notNull())                                                                                    \
  COLUMN(accessScopeId, Text, "access_scope_id", notNull().withDefault("'local'"))                                     \
  COLUMN(userId, Text, "user_id", notNull().withDefault("'local'"))                                                    \
  COLUMN(projectId, Text, "project_id", constrained("NOT NULL REFERENCES projects(id) DEFERRABLE INITIALLY DEFERRED")) \
  COLUMN(title, Text, "title", notNull())                                                                              \
  COLUMN(status, EnumText<ProjectSectionStatus>, "status", notNull())                                                  \
  COLUMN(sortKey, Text, "sort_key", notNull())                                                                         \
  COLUMN(createdAt, Text, "created_at", notNull())                                                                     \
  COLUMN(updatedAt, Text, "updated_at", notNull())                                                                     \
  COLUMN(deletedAt, Text, "deleted_at", nullable())                                                                    \
  COLUMN(trashGroupId, Text, "trash_group_id", nullable())

// The trailing "id" is the key column. The project reference is DEFERRABLE INITIALLY DEFERRED, so
// SQL checks it at commit rather than per statement, and a section and its project can be written
// in either order inside one transaction.
VELMO_TABLE(ProjectSectionsTable, ProjectSectionRecord, ProjectSectionsCompanion, "project_sections",
            VELMO_PROJECT_SECTIONS_COLUMNS, "id")

}  // namespace velmo
