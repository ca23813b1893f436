/*
 * Declares the smart_lists table. Each row holds a title, an optional icon key and colour, the
 * conditions JSON, and nullable deleted_at and trash_group_id; there is no access scope column.
 */
#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// The saved smart lists. conditions_json holds the conditions document,
// match mode included; a list created without one gets the empty document.
#define VELMO_SMART_LISTS_COLUMNS(COLUMN)                                               \
  COLUMN(id, Text, "id", notNull())                                                     \
  COLUMN(userId, Text, "user_id", notNull())                                            \
  COLUMN(title, Text, "title", notNull())                                               \
  COLUMN(iconKey, Text, "icon_key", nullable())                                         \
  COLUMN(iconColor, Text, "icon_color", nullable())                                     \
  COLUMN(conditionsJson, Text, "conditions_json",                                       \
         notNull().withDefault(R"('{"version":1,"matchMode":"all","conditions":[]}')")) \
  COLUMN(createdAt, Text, "created_at", notNull())                                      \
  COLUMN(updatedAt, Text, "updated_at", notNull())                                      \
  COLUMN(deletedAt, Text, "deleted_at", nullable())                                     \
  COLUMN(trashGroupId, Text, "trash_group_id", nullable())

// Keyed by id. The default is a raw string, so the JSON double quotes need no escaping, and its
// outer single quotes make it SQL text: version 1, matchMode all and an empty conditions array.
VELMO_TABLE(SmartListsTable, SmartListRow, SmartListsCompanion, "smart_lists", VELMO_SMART_LISTS_COLUMNS, "id")

}  // namespace velmo
