/*
 * Declares the project_tags link table, which joins projects to tags through two references that
 * SQL checks only at commit, so a link may be written before its project or tag within one
 * transaction.
 */
#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// One row per project and tag; the id is derived from the pair. created_at
// orders a project's tags.
#define VELMO_PROJECT_TAGS_COLUMNS(COLUMN)                                                                             \
  COLUMN(id, Text, "id", notNull())                                                                                    \
  COLUMN(projectId, Text, "project_id", constrained("NOT NULL REFERENCES projects(id) DEFERRABLE INITIALLY DEFERRED")) \
  COLUMN(tagId, Text, "tag_id", constrained("NOT NULL REFERENCES tags(id) DEFERRABLE INITIALLY DEFERRED"))             \
  COLUMN(userId, Text, "user_id", notNull())                                                                           \
  COLUMN(createdAt, Text, "created_at", notNull())                                                                     \
  COLUMN(updatedAt, Text, "updated_at", notNull())                                                                     \
  COLUMN(deletedAt, Text, "deleted_at", nullable())

// Keyed by id. Since the id comes from the pair, writing the same project and tag again lands on
// the same key, and the nullable deleted_at lets a link be marked removed.
VELMO_TABLE(ProjectTagsTable, ProjectTag, ProjectTagsCompanion, "project_tags", VELMO_PROJECT_TAGS_COLUMNS, "id")

}  // namespace velmo
