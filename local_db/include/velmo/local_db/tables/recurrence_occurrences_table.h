#pragma once

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/table.h"

namespace velmo {

// One row per handled occurrence of a repeating task: the day it fell on and
// whether it was completed, canceled or skipped. The id is derived from the
// rule, the scope and the day, and a unique index keeps one row per rule and day.
#define VELMO_RECURRENCE_OCCURRENCES_COLUMNS(COLUMN)                            \
  COLUMN(id, Text, "id", notNull())                                             \
  COLUMN(accessScopeId, Text, "access_scope_id", notNull())                     \
  COLUMN(userId, Text, "user_id", notNull())                                    \
  COLUMN(recurrenceRuleId, Text, "recurrence_rule_id", notNull())               \
  COLUMN(taskId, Text, "task_id", notNull())                                    \
  COLUMN(occurrenceOn, Text, "occurrence_on", notNull())                        \
  COLUMN(status, EnumText<TaskRecurrenceOccurrenceStatus>, "status", notNull()) \
  COLUMN(handledAt, Text, "handled_at", notNull())                              \
  COLUMN(createdAt, Text, "created_at", notNull())                              \
  COLUMN(updatedAt, Text, "updated_at", notNull())

VELMO_TABLE(RecurrenceOccurrencesTable, RecurrenceOccurrence, RecurrenceOccurrencesCompanion, "recurrence_occurrences",
            VELMO_RECURRENCE_OCCURRENCES_COLUMNS, "id")

}  // namespace velmo
