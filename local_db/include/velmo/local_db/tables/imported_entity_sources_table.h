#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// Which item of an outside application became which local row, per user, so
// that a second import does not create it again. Device-only; created_at is
// integer milliseconds since the Unix epoch, the start of the import run.
#define VELMO_IMPORTED_ENTITY_SOURCES_COLUMNS(COLUMN)                            \
  COLUMN(userId, Text, "user_id", notNull())                                     \
  COLUMN(sourceSystem, Text, "source_system", notNull().withDefault("'things'")) \
  COLUMN(sourceId, Text, "source_id", notNull())                                 \
  COLUMN(entityType, Text, "entity_type", notNull())                             \
  COLUMN(entityId, Text, "entity_id", notNull())                                 \
  COLUMN(createdAt, Integer, "created_at", notNull())

VELMO_TABLE(ImportedEntitySourcesTable, ImportedEntitySource, ImportedEntitySourcesCompanion, "imported_entity_sources",
            VELMO_IMPORTED_ENTITY_SOURCES_COLUMNS, "user_id", "source_system", "source_id")

}  // namespace velmo
