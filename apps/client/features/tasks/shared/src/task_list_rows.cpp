#include "velmo/task_list_shared/models/task_list/task_list_rows.h"

#include <algorithm>
#include <unordered_map>

namespace velmo {

bool TaskListRow::sameContent(const TaskListRow& other) const {
  if (key != other.key || kind != other.kind || sectionId != other.sectionId || title != other.title) return false;
  return task == other.task || (task && other.task && *task == *other.task);
}

std::vector<TaskListRow> taskListRowsOf(const TaskListPaneState& state) {
  const auto* ready = readyOf(state);
  if (!ready) return {};
  std::vector<TaskListRow> rows;
  rows.reserve(ready->tasks.size() + ready->sections.size() + ready->completedTasks.size());
  if (ready->bodyMode == TaskListBodyMode::sectioned && !ready->sections.empty()) {
    for (const auto& section : ready->sections) {
      rows.push_back({"section:" + section.id, TaskListRow::Kind::sectionHeader, section.id, nullptr, section.title});
      for (const auto& task : section.tasks) {
        rows.push_back({"task:" + task->id, TaskListRow::Kind::task, section.id, task, std::nullopt});
      }
    }
  } else {
    for (const auto& task : ready->tasks) rows.push_back({"task:" + task->id, TaskListRow::Kind::task, {}, task, std::nullopt});
  }
  for (const auto& task : ready->completedTasks) {
    rows.push_back({"completed:" + task->id, TaskListRow::Kind::completedTask, {}, task, std::nullopt});
  }
  return rows;
}

namespace {

// Positions (into `values`) of one longest strictly increasing subsequence.
std::vector<std::size_t> longestIncreasingRun(const std::vector<std::size_t>& values) {
  std::vector<std::size_t> tailValue;
  std::vector<std::size_t> tailAt;
  std::vector<std::size_t> parent(values.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto length = static_cast<std::size_t>(std::ranges::lower_bound(tailValue, values[i]) - tailValue.begin());
    if (length > 0) parent[i] = tailAt[length - 1];
    if (length == tailValue.size()) {
      tailValue.push_back(values[i]);
      tailAt.push_back(i);
    } else {
      tailValue[length] = values[i];
      tailAt[length] = i;
    }
  }
  std::vector<std::size_t> run;
  for (std::size_t i = tailAt.empty() ? values.size() : tailAt.back(); i < values.size(); i = parent[i]) run.push_back(i);
  std::ranges::reverse(run);
  return run;
}

}  // namespace

TaskListRowDiff diffTaskListRows(const std::vector<TaskListRow>& before, const std::vector<TaskListRow>& after) {
  TaskListRowDiff diff;
  std::unordered_map<std::string_view, std::size_t> newIndex;
  newIndex.reserve(after.size());
  for (std::size_t i = 0; i < after.size(); ++i) newIndex.emplace(after[i].key, i);
  std::unordered_map<std::string_view, std::size_t> oldIndex;
  oldIndex.reserve(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) oldIndex.emplace(before[i].key, i);

  // Removes, from the bottom so earlier indices stay valid.
  for (std::size_t i = before.size(); i-- > 0;) {
    if (!newIndex.contains(before[i].key)) diff.removes.push_back({i});
  }

  // The kept rows in their old order, named by their new index.
  std::vector<std::size_t> kept;
  for (const auto& row : before) {
    if (auto found = newIndex.find(row.key); found != newIndex.end()) kept.push_back(found->second);
  }
  std::vector<bool> stays(kept.size(), false);
  for (const auto position : longestIncreasingRun(kept)) stays[position] = true;

  // Moves: each row that does not stay goes right after the row before it
  // in the new order (a staying row or one already placed), in new order, so
  // every placement holds. Where a row stands meanwhile is counted, not
  // searched: every place a row ever takes gets a coordinate up front (a
  // kept row's old place; a moved row's place right after its predecessor),
  // and a Fenwick tree over the coordinates counts the rows before one.
  std::vector<bool> staysByNew(after.size(), false);
  std::vector<std::size_t> oldPlaceByNew(after.size(), 0);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    staysByNew[kept[i]] = stays[i];
    oldPlaceByNew[kept[i]] = i;
  }
  std::vector<std::size_t> targetOrder = kept;
  std::ranges::sort(targetOrder);
  // (old place of the run's staying head, or -1 before any; depth in the run)
  using Coordinate = std::pair<long long, std::size_t>;
  std::vector<Coordinate> placed(after.size());
  std::vector<Coordinate> coordinates;
  coordinates.reserve(kept.size() * 2);
  for (std::size_t i = 0; i < kept.size(); ++i) coordinates.push_back({static_cast<long long>(i), 0});
  for (std::size_t position = 0; position < targetOrder.size(); ++position) {
    const auto row = targetOrder[position];
    if (staysByNew[row]) {
      placed[row] = {static_cast<long long>(oldPlaceByNew[row]), 0};
      continue;
    }
    const Coordinate previous = position == 0 ? Coordinate{-1, 0} : placed[targetOrder[position - 1]];
    placed[row] = {previous.first, previous.second + 1};
    coordinates.push_back(placed[row]);
  }
  std::ranges::sort(coordinates);
  const auto slotOf = [&](const Coordinate& c) {
    return static_cast<std::size_t>(std::ranges::lower_bound(coordinates, c) - coordinates.begin());
  };
  std::vector<long long> tree(coordinates.size() + 1, 0);
  const auto add = [&](std::size_t slot, long long delta) {
    for (std::size_t i = slot + 1; i < tree.size(); i += i & (~i + 1)) tree[i] += delta;
  };
  const auto countBefore = [&](std::size_t slot) {  // rows at slots < slot
    long long sum = 0;
    for (std::size_t i = slot; i > 0; i -= i & (~i + 1)) sum += tree[i];
    return static_cast<std::size_t>(sum);
  };
  for (std::size_t i = 0; i < kept.size(); ++i) add(slotOf({static_cast<long long>(i), 0}), 1);
  for (std::size_t position = 0; position < targetOrder.size(); ++position) {
    const auto row = targetOrder[position];
    if (staysByNew[row]) continue;
    const auto oldSlot = slotOf({static_cast<long long>(oldPlaceByNew[row]), 0});
    const auto from = countBefore(oldSlot);
    add(oldSlot, -1);
    const auto newSlot = slotOf(placed[row]);
    const auto to = countBefore(newSlot);
    add(newSlot, 1);
    if (from != to) diff.moves.push_back({from, to});
  }

  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto found = oldIndex.find(after[i].key);
    if (found == oldIndex.end()) {
      diff.inserts.push_back({i});
    } else if (!before[found->second].sameContent(after[i])) {
      diff.changed.push_back(i);
    }
  }
  return diff;
}

}  // namespace velmo
