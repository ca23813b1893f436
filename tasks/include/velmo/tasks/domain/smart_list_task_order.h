#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/tasks/domain/order_keys.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// A smart list's manual order: one order key per task, stored per list and
// shown in descending order; a task without a stored key takes one from its
// creation time, so the newest tasks come first.

// The decimal microseconds since the Unix epoch of the creation time; "1" when
// there is none or it is not after the epoch.
std::string smartListDefaultOrderKey(const std::optional<Instant>& createdAt);

// The tasks in display order: by key descending, compared as texts (so "2"
// comes before "1717..."), equal keys by task id descending. `orderKeys` maps
// task ids to the list's stored keys.
std::vector<Task> orderTasksForSmartList(const std::vector<Task>& tasks,
                                         const std::unordered_map<std::string, std::string>& orderKeys);

// The keys to store after the user reordered the list: `orderedTaskIds` is the
// whole visible order, top first; ids missing from `createdAtByTaskId` (no
// longer live tasks) are left out. Holds only the tasks whose key changes.
std::vector<TaskOrderKeyChange> planSmartListTaskOrder(
    const std::unordered_map<std::string, std::optional<Instant>>& createdAtByTaskId,
    const std::unordered_set<std::string>& movedTaskIds, const std::vector<std::string>& orderedTaskIds,
    const std::unordered_map<std::string, std::string>& storedKeys);

}  // namespace velmo
