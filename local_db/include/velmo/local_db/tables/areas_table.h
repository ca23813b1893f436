#pragma once

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/table.h"

namespace velmo {

// One row per area, root and child alike (one level deep). parent_area_id is
// not a declared reference; sort_key is "root:<n>" or "child:<parent id>:<n>".
#define VELMO_AREAS_COLUMNS(COLUMN)                         \
  COLUMN(id, Text, "id", notNull())                         \
  COLUMN(accessScopeId, Text, "access_scope_id", notNull()) \
  COLUMN(userId, Text, "user_id", notNull())                \
  COLUMN(parentAreaId, Text, "parent_area_id", nullable())  \
  COLUMN(title, Text, "title", notNull())                   \
  COLUMN(notes, Text, "notes", nullable())                  \
  COLUMN(status, EnumText<AreaStatus>, "status", notNull()) \
  COLUMN(sortKey, Text, "sort_key", notNull())              \
  COLUMN(createdAt, Text, "created_at", notNull())          \
  COLUMN(updatedAt, Text, "updated_at", notNull())          \
  COLUMN(deletedAt, Text, "deleted_at", nullable())         \
  COLUMN(trashGroupId, Text, "trash_group_id", nullable())

VELMO_TABLE(AreasTable, AreaRecord, AreasCompanion, "areas", VELMO_AREAS_COLUMNS, "id")

}  // namespace velmo
