#pragma once

#include "velmo/local_db/tables/recurrence_rules_table.h"
#include "velmo/tasks/models/task_recurrence_rule.h"

namespace velmo {

// A recurrence_rules row as the rule it stores. Throws FormatError when a JSON
// column or the start or end day cannot be read: a rule is never returned in
// part. An unreadable reminder time reads as none.
TaskRecurrenceRule mapTaskRecurrenceRuleRecord(const RecurrenceRule& row);

}  // namespace velmo
