/*
 * Declares recurrence_rules. Each rule records its mode, frequency and interval, the weekday,
 * monthly and yearly patterns, a when_on day, optional ends by day or by count, an optional
 * deadline offset in days and an optional reminder time. Only the scope and the two pattern
 * columns have defaults, so every insert must supply days_of_week, when_on and is_active itself.
 */
#pragma once

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/table.h"

namespace velmo {

// One row per repeat rule. The weekdays and the monthly and yearly patterns
// are JSON texts; days are date-only texts and times storage timestamps. A
// rule that stops keeps its row with is_active false.
#define VELMO_RECURRENCE_RULES_COLUMNS(COLUMN)                                     \
  COLUMN(id, Text, "id", notNull())                                                \
  COLUMN(accessScopeId, Text, "access_scope_id", notNull().withDefault("'local'")) \
  COLUMN(userId, Text, "user_id", notNull())                                       \
  COLUMN(targetType, Text, "target_type", notNull())                               \
  COLUMN(mode, EnumText<TaskRecurrenceMode>, "mode", notNull())                    \
  COLUMN(frequency, EnumText<TaskRecurrenceFrequency>, "frequency", notNull())     \
  COLUMN(interval, Integer, "interval", notNull())                                 \
  COLUMN(daysOfWeek, Text, "days_of_week", notNull())                              \
  COLUMN(monthlyPatterns, Text, "monthly_patterns", notNull().withDefault("'[]'")) \
  COLUMN(yearlyPatterns, Text, "yearly_patterns", notNull().withDefault("'[]'"))   \
  COLUMN(whenOn, Text, "when_on", notNull())                                       \
  COLUMN(endOn, Text, "end_on", nullable())                                        \
  COLUMN(endAfterCount, Integer, "end_after_count", nullable())                    \
  COLUMN(deadlineOffsetDays, Integer, "deadline_offset_days", nullable())          \
  COLUMN(reminderTime, Text, "reminder_time", nullable())                          \
  COLUMN(isActive, Boolean, "is_active", notNull())                                \
  COLUMN(createdAt, Text, "created_at", notNull())                                 \
  COLUMN(updatedAt, Text, "updated_at", notNull())

// Keyed by id. The '[]' defaults are quoted SQL text holding an empty JSON array, so a rule
// created without monthly or yearly patterns reads back as a valid empty list.
VELMO_TABLE(RecurrenceRulesTable, RecurrenceRule, RecurrenceRulesCompanion, "recurrence_rules",
            VELMO_RECURRENCE_RULES_COLUMNS, "id")

}  // namespace velmo
