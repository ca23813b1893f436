#pragma once

#include "velmo/local_db/table.h"

namespace velmo {

// The order the user gave to tasks inside a smart list, one row per list and
// task (a unique index); sort_key is an order key, shown in descending order.
#define VELMO_SMART_LIST_TASK_ORDERS_COLUMNS(COLUMN)                                                          \
  COLUMN(id, Text, "id", notNull())                                                                           \
  COLUMN(userId, Text, "user_id", notNull())                                                                  \
  COLUMN(smartListId, Text, "smart_list_id",                                                                  \
         constrained("NOT NULL REFERENCES smart_lists(id) DEFERRABLE INITIALLY DEFERRED"))                    \
  COLUMN(taskId, Text, "task_id", constrained("NOT NULL REFERENCES tasks(id) DEFERRABLE INITIALLY DEFERRED")) \
  COLUMN(sortKey, Text, "sort_key", notNull())                                                                \
  COLUMN(createdAt, Text, "created_at", notNull())                                                            \
  COLUMN(updatedAt, Text, "updated_at", notNull())

VELMO_TABLE(SmartListTaskOrdersTable, SmartListTaskOrder, SmartListTaskOrdersCompanion, "smart_list_task_orders",
            VELMO_SMART_LIST_TASK_ORDERS_COLUMNS, "id")

}  // namespace velmo
