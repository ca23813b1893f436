#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmo/tasks/views/task_view_state.h"

namespace velmo {

// The stored form of a view's filters (task_views.filters): a compact JSON
// array with one object per filter, {"field":..,"id":..,...}, keys in a fixed
// order per kind.
std::string encodeTaskViewFilters(const std::vector<TaskViewFilter>& filters);

// Never fails: text that is not a JSON array gives no filters, and a filter
// that cannot be read, is incomplete, is not offered on the list, or repeats
// a field that allows one filter only is dropped. The rest keep their order.
std::vector<TaskViewFilter> decodeTaskViewFilters(std::string_view text, SystemTaskListId list);

// The sort stored under the key; none for a key no sort has.
TaskViewSort decodeTaskViewSort(std::string_view key);
// The group stored under the key; the list's default group for an unknown key.
TaskViewGroup decodeTaskViewGroup(std::string_view key, const SystemTaskListScope& scope);

}  // namespace velmo
