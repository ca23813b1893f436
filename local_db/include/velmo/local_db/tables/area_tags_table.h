#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// One row per area and tag; the id is derived from the pair. created_at
// orders an area's tags.
#define VELMO_AREA_TAGS_COLUMNS(COLUMN)                                                                       \
  COLUMN(id, Text, "id", notNull())                                                                           \
  COLUMN(areaId, Text, "area_id", constrained("NOT NULL REFERENCES areas(id) DEFERRABLE INITIALLY DEFERRED")) \
  COLUMN(tagId, Text, "tag_id", constrained("NOT NULL REFERENCES tags(id) DEFERRABLE INITIALLY DEFERRED"))    \
  COLUMN(userId, Text, "user_id", notNull())                                                                  \
  COLUMN(createdAt, Text, "created_at", notNull())                                                            \
  COLUMN(updatedAt, Text, "updated_at", notNull())                                                            \
  COLUMN(deletedAt, Text, "deleted_at", nullable())

VELMO_TABLE(AreaTagsTable, AreaTag, AreaTagsCompanion, "area_tags", VELMO_AREA_TAGS_COLUMNS, "id")

}  // namespace velmo
