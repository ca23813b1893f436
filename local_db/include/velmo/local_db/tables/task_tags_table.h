#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// One row per task and tag. The id is derived from the pair, so relinking a
// removed tag revives the same row; a unique index keeps one row per pair.
#define VELMO_TASK_TAGS_COLUMNS(COLUMN)                                                                       \
  COLUMN(id, Text, "id", notNull())                                                                           \
  COLUMN(taskId, Text, "task_id", constrained("NOT NULL REFERENCES tasks(id) DEFERRABLE INITIALLY DEFERRED")) \
  COLUMN(tagId, Text, "tag_id", constrained("NOT NULL REFERENCES tags(id) DEFERRABLE INITIALLY DEFERRED"))    \
  COLUMN(userId, Text, "user_id", notNull())                                                                  \
  COLUMN(createdAt, Text, "created_at", notNull())                                                            \
  COLUMN(updatedAt, Text, "updated_at", notNull())                                                            \
  COLUMN(deletedAt, Text, "deleted_at", nullable())

VELMO_TABLE(TaskTagsTable, TaskTag, TaskTagsCompanion, "task_tags", VELMO_TASK_TAGS_COLUMNS, "id")

}  // namespace velmo
