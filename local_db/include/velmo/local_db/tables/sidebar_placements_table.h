#pragma once

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/table.h"

namespace velmo {

// Where each sidebar item sits: its region and its place in it. item_key is
// the encoded sidebar item key; a unique index keeps one row per user and item.
#define VELMO_SIDEBAR_PLACEMENTS_COLUMNS(COLUMN)               \
  COLUMN(id, Text, "id", notNull())                            \
  COLUMN(userId, Text, "user_id", notNull())                   \
  COLUMN(itemKey, Text, "item_key", notNull())                 \
  COLUMN(region, EnumText<SidebarRegion>, "region", notNull()) \
  COLUMN(position, Integer, "position", notNull())             \
  COLUMN(createdAt, Text, "created_at", notNull())             \
  COLUMN(updatedAt, Text, "updated_at", notNull())

VELMO_TABLE(SidebarPlacementsTable, SidebarPlacementRow, SidebarPlacementsCompanion, "sidebar_placements",
            VELMO_SIDEBAR_PLACEMENTS_COLUMNS, "id")

}  // namespace velmo
