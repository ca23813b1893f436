#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// Which view each built-in list shows, per user. Device-only. view_id is "all"
// for the default view and is no reference: it may name a deleted view.
#define VELMO_ACTIVE_TASK_VIEWS_COLUMNS(COLUMN) \
  COLUMN(userId, Text, "user_id", notNull())    \
  COLUMN(scopeId, Text, "scope_id", notNull())  \
  COLUMN(viewId, Text, "view_id", notNull())

VELMO_TABLE(ActiveTaskViewsTable, ActiveTaskView, ActiveTaskViewsCompanion, "active_task_views",
            VELMO_ACTIVE_TASK_VIEWS_COLUMNS, "user_id", "scope_id")

}  // namespace velmo
