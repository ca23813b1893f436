#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/local_db/local_database.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/repositories/local_task_scope.h"

namespace velmo {

// A task mapped from its row, its children still to load, and the repeat rule
// the row names (the rule row may be missing).
struct MappedTaskRow {
  Task task;
  std::optional<std::string> recurrenceRuleId;
};

// Loads the children of every task (checklist, tags, attachments, repeat
// rule) with one query per child table, whatever the number of tasks.
void loadTaskChildren(LocalDatabase& database, const LocalTaskScope& scope, std::vector<MappedTaskRow>& tasks);

// One task per row, in row order, with one query per child table (at most
// five in all), whatever the number of rows.
std::vector<Task> hydrateTaskRows(LocalDatabase& database, const LocalTaskScope& scope,
                                  const std::vector<TaskRow>& rows);

}  // namespace velmo
