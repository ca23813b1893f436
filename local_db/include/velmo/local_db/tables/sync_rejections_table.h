#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// The changes the sync service refused, one row each. Rows arrive through
// replication; this device only sets seen_at when the user dismisses a notice.
#define VELMO_SYNC_REJECTIONS_COLUMNS(COLUMN)        \
  COLUMN(id, Text, "id", notNull())                  \
  COLUMN(userId, Text, "user_id", notNull())         \
  COLUMN(sourceTable, Text, "table_name", notNull()) \
  COLUMN(rowId, Text, "row_id", notNull())           \
  COLUMN(operation, Text, "operation", notNull())    \
  COLUMN(reasonCode, Text, "reason_code", notNull()) \
  COLUMN(message, Text, "message", notNull())        \
  COLUMN(seenAt, Text, "seen_at", nullable())        \
  COLUMN(createdAt, Text, "created_at", notNull())

VELMO_TABLE(SyncRejectionsTable, SyncRejection, SyncRejectionsCompanion, "sync_rejections",
            VELMO_SYNC_REJECTIONS_COLUMNS, "id")

}  // namespace velmo
