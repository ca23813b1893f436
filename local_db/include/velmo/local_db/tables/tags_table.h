#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// One row per tag of a user. parent_tag_id builds the tag tree but is not a
// declared reference; names carry no uniqueness (lookups compare them in
// lower case). sort_key orders siblings as text.
#define VELMO_TAGS_COLUMNS(COLUMN)                       \
  COLUMN(id, Text, "id", notNull())                      \
  COLUMN(userId, Text, "user_id", notNull())             \
  COLUMN(name, Text, "name", notNull())                  \
  COLUMN(parentTagId, Text, "parent_tag_id", nullable()) \
  COLUMN(shortcut, Text, "shortcut", nullable())         \
  COLUMN(color, Text, "color", nullable())               \
  COLUMN(sortKey, Text, "sort_key", notNull())           \
  COLUMN(createdAt, Text, "created_at", notNull())       \
  COLUMN(updatedAt, Text, "updated_at", notNull())       \
  COLUMN(deletedAt, Text, "deleted_at", nullable())

VELMO_TABLE(TagsTable, TagRow, TagsCompanion, "tags", VELMO_TAGS_COLUMNS, "id")

}  // namespace velmo
