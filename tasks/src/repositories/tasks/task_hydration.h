#pragma once

#include <vector>

#include "velmo/local_db/local_database.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/repositories/local_task_scope.h"

namespace velmo {

// One task per row, in row order, with one query per child table (at most
// five in all), whatever the number of rows.
std::vector<Task> hydrateTaskRows(LocalDatabase& database, const LocalTaskScope& scope,
                                  const std::vector<TaskRow>& rows);

}  // namespace velmo
