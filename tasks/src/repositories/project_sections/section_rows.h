#pragma once

#include <string>

#include "velmo/base/instant.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/repositories/clock_sort_keys.h"
#include "velmo/tasks/repositories/local_task_scope.h"

namespace velmo {

// Inserts a new active section at the end of the project (the next clock
// key of `sortKeys`) and returns its id; the title is stored as given.
std::string insertSectionRow(LocalDatabase& database, const LocalTaskScope& scope, ClockSortKeys& sortKeys,
                             const std::string& projectId, const std::string& title, Instant now);

}  // namespace velmo
