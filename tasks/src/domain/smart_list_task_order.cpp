/*
 * Orders smart list tasks by a text key, largest key first, and plans key changes after tasks are
 * moved. A task's key is its stored key when one exists; otherwise it is derived from the creation
 * time. Ordering and planning share that derivation, so they agree on every task's key.
 */
#include "velmo/tasks/domain/smart_list_task_order.h"

#include <algorithm>
#include <numeric>

namespace velmo {
namespace {

std::string orderKeyOf(const std::string& taskId, const std::optional<Instant>& createdAt,
                       const std::unordered_map<std::string, std::string>& storedKeys) {
  const auto stored = storedKeys.find(taskId);
  return stored != storedKeys.end() ? stored->second : smartListDefaultOrderKey(createdAt);
}

}  // namespace

std::string smartListDefaultOrderKey(const std::optional<Instant>& createdAt) {
  const auto microseconds = createdAt ? createdAt->time_since_epoch().count() : 0;
  // The key is the microsecond count as decimal text, and keys compare as text rather than
  // numbers. Missing or non-positive times all share the key "1".
  return microseconds > 0 ? std::to_string(microseconds) : "1";
}

std::vector<Task> orderTasksForSmartList(const std::vector<Task>& tasks,
                                         const std::unordered_map<std::string, std::string>& orderKeys) {
  std::vector<std::string> keys;
  keys.reserve(tasks.size());
  for (const Task& task : tasks) keys.push_back(orderKeyOf(task.id, task.createdAt, orderKeys));

  std::vector<std::size_t> order(tasks.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts descending by key, then descending by id. stable_sort keeps input order for tasks with
  // equal key and id.
  std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
    if (keys[a] != keys[b]) return keys[a] > keys[b];
    return tasks[a].id > tasks[b].id;
  });

  std::vector<Task> ordered;
  ordered.reserve(tasks.size());
  for (std::size_t index : order) ordered.push_back(tasks[index]);
  return ordered;
}

std::vector<TaskOrderKeyChange> planSmartListTaskOrder(
    const std::unordered_map<std::string, std::optional<Instant>>& createdAtByTaskId,
    const std::unordered_set<std::string>& movedTaskIds, const std::vector<std::string>& orderedTaskIds,
    const std::unordered_map<std::string, std::string>& storedKeys) {
  std::vector<TaskOrderRow> rows;
  for (const std::string& taskId : orderedTaskIds) {
    const auto createdAt = createdAtByTaskId.find(taskId);
    // Ids with no creation entry are left out of the plan entirely, even if they appear in
    // orderedTaskIds.
    if (createdAt == createdAtByTaskId.end()) continue;
    rows.push_back({taskId, orderKeyOf(taskId, createdAt->second, storedKeys), {taskId}});
  }
  return planTaskOrderKeys(rows, movedTaskIds);
}

}  // namespace velmo
