// Manual order: reorders of the orderable lists and a project's layout. The
// key planner decides which rows need new keys; only those rows are written.

#include <algorithm>
#include <set>

#include "id_list.h"
#include "velmo/tasks/domain/order_keys.h"
#include "velmo/tasks/mappers/task_when_mapper.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "write_failures.h"

namespace velmo {
namespace {

std::unordered_set<std::string> idSet(const std::vector<std::string>& ids) { return {ids.begin(), ids.end()}; }

// For the Today column the row carries its today key, followed by its sortKey and then its id; for
// the sortKey column it carries its sortKey, followed only by its id.
TaskOrderRow orderRowOf(const TaskRow& row, TaskOrderColumn column) {
  if (column == TaskOrderColumn::todaySortKey) return {row.id, row.todaySortKey, {row.sortKey, row.id}};
  return {row.id, row.sortKey, {row.id}};
}

TasksCompanion keyCompanion(TaskOrderColumn column, const std::string& key, const std::string& timestamp) {
  TasksCompanion change;
  if (column == TaskOrderColumn::todaySortKey) {
    // todaySortKey is an optional column, so the key is wrapped explicitly; sortKey takes the
    // string directly.
    change.todaySortKey = std::optional<std::string>(key);
  } else {
    change.sortKey = key;
  }
  change.updatedAt = timestamp;
  return change;
}

}  // namespace

// Every id in `order` is checked first: it must exist in this scope and, when given, match
// projectId or areaId. Any miss throws through failNotFound before the first key update, so a
// partial reorder is never written.
void TaskRepositoryImpl::persistSortKeysInTransaction(TaskOrderColumn column,
                                                      const std::unordered_set<std::string>& movedIds,
                                                      const std::string& timestamp,
                                                      const std::vector<std::string>& order,
                                                      const std::optional<std::string>& projectId,
                                                      const std::optional<std::string>& areaId) {
  if (order.empty()) return;
  const auto rows = taskRowsById(order);
  std::vector<TaskOrderRow> orderRows;
  orderRows.reserve(order.size());
  for (const auto& id : order) {
    const auto row = rows.find(id);
    // A row with no project fails whenever a projectId is given, because an empty optional differs
    // from a filled one.
    if (row == rows.end() || (projectId && row->second.projectId != projectId) ||
        (areaId && row->second.areaId != areaId)) {
      failNotFound("task", id);
    }
    orderRows.push_back(orderRowOf(row->second, column));
  }
  auto& tasks = database_.tasks();
  // Every row written in one reorder gets the same updatedAt timestamp.
  for (const auto& change : planTaskOrderKeys(orderRows, movedIds)) {
    tasks.update(keyCompanion(column, change.key, timestamp), "id = ? AND access_scope_id = ?",
                 {change.id, scope_.accessScopeId});
  }
}

// The receipt covers the ids in `order`; an empty order opens the write but changes nothing.
Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::reorderInboxTasks(const std::vector<std::string>& movedIds,
                                                                             const std::vector<std::string>& order) {
  return runWrite([&] {
    return receiptAround(order, [&] {
      if (order.empty()) return;
      persistSortKeysInTransaction(TaskOrderColumn::sortKey, idSet(movedIds), formatStorageTimestamp(utcNow()), order);
    });
  });
}

Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::reorderAreaTasks(const std::string& areaId,
                                                                            const std::vector<std::string>& movedIds,
                                                                            const std::vector<std::string>& order) {
  return runWrite([&] {
    return receiptAround(order, [&] {
      if (order.empty()) return;
      persistSortKeysInTransaction(TaskOrderColumn::sortKey, idSet(movedIds), formatStorageTimestamp(utcNow()), order,
                                   std::nullopt, areaId);
    });
  });
}

Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::reorderSystemTaskListTasks(
    SystemTaskListId list, const std::vector<std::string>& movedIds, const std::vector<std::string>& order) {
  // The support check and the column choice run before runWrite, so an unsupported list returns a
  // validation failure without entering the write queue.
  if (!systemTaskListSupportsReorder(list)) {
    return std::unexpected(TaskFailure(TaskValidationFailure{"Reorder is not supported for " + toString(list)}));
  }
  const TaskOrderColumn column = SystemTaskListQuery::reorderColumn(list);
  return runWrite([&] {
    return receiptAround(order, [&] {
      if (order.empty()) return;
      persistSortKeysInTransaction(column, idSet(movedIds), formatStorageTimestamp(utcNow()), order);
    });
  });
}

// Tasks in whenByTaskId first get their when columns rewritten, then the whole Today order is
// rekeyed. They are added to the receipt ids and to the moved set even when they are absent from
// `order`.
Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::reorderTodayTasks(
    const std::vector<std::string>& movedIds, const std::vector<std::string>& order,
    const std::map<std::string, OptionalTaskWhen>& whenByTaskId) {
  std::vector<std::string> receiptIds = order;
  auto moved = idSet(movedIds);
  for (const auto& [id, when] : whenByTaskId) {
    receiptIds.push_back(id);
    moved.insert(id);
  }
  return runWrite([&] {
    return receiptAround(receiptIds, [&] {
      // With an empty order nothing is written, and that includes the when changes.
      if (order.empty()) return;
      const std::string timestamp = formatStorageTimestamp(utcNow());
      const CalendarDay day = today();
      std::vector<std::string> whenIds;
      for (const auto& [id, when] : whenByTaskId) whenIds.push_back(id);
      // All rows named in whenByTaskId are read in one batch; an unknown id aborts the write
      // through failNotFound.
      const auto rows = taskRowsById(whenIds);
      for (const auto& [id, when] : whenByTaskId) {
        if (!rows.contains(id)) failNotFound("task", id);
        // The Today key comes from the order below, not from the when.
        auto columns = mapTaskWhenValue(when, day, [] { return std::string(); });
        // The key generator returns an empty string and the Today key is dropped, so this update
        // never writes todaySortKey; the call below sets it.
        columns.todaySortKey.reset();
        TasksCompanion change;
        change.whenKind = columns.whenKind;
        change.whenOn = columns.whenOn;
        change.whenSlot = columns.whenSlot;
        change.updatedAt = timestamp;
        database_.tasks().update(change, "id = ? AND access_scope_id = ?", {id, scope_.accessScopeId});
      }
      // The ids whose when changed count as moved, so the planner can give them new Today keys.
      persistSortKeysInTransaction(TaskOrderColumn::todaySortKey, moved, timestamp, order);
    });
  });
}

// Request shape is checked before entering the write queue. Inside the write, the database state
// is checked: the project must be active and not deleted, the order must be exactly the visible
// tasks, and the sections involved must be live.
Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::applyProjectTaskLayout(
    const ProjectTaskLayoutRequest& request) {
  const auto& order = request.orderedTaskIds;
  // A set smaller than the list means a repeat: [a, b, a] gives a set of 2 against a list of 3.
  if (idSet(order).size() != order.size()) {
    return std::unexpected(TaskFailure(TaskValidationFailure{"Project Task order cannot contain duplicate Tasks."}));
  }
  for (const auto& [taskId, section] : request.sectionIdByTaskId) {
    if (std::find(order.begin(), order.end(), taskId) == order.end()) {
      return std::unexpected(
          TaskFailure(TaskValidationFailure{"Every moved Task must be included in the Project Task order."}));
    }
  }
  return runWrite([&] {
    return receiptAround(order, [&] {
      const auto project = readProjectRow(request.projectId);
      if (!project || project->status != ProjectStatus::active || project->deletedAt) {
        failNotFound("project", request.projectId);
      }
      std::map<std::string, TaskRow> visible;
      // A visible task is one that is active, completed or canceled, not archived and not deleted,
      // in this project and scope.
      for (auto& row : database_.tasks().select(
               "WHERE access_scope_id = ? AND project_id = ? AND status IN ('active', 'completed', 'canceled') "
               "AND archived_at IS NULL AND deleted_at IS NULL",
               {scope_.accessScopeId, request.projectId})) {
        visible.emplace(row.id, std::move(row));
      }
      // Because order has no duplicates, equal sizes together with every id being visible means
      // order is exactly the visible set.
      if (visible.size() != order.size() ||
          !std::all_of(order.begin(), order.end(), [&](const std::string& id) { return visible.contains(id); })) {
        failValidation("Project Task order must include every visible Task once.");
      }
      std::set<std::string> liveSections;
      for (const auto& row : database_.select(
               "SELECT id FROM project_sections WHERE access_scope_id = ? AND project_id = ? AND status = 'active' "
               "AND deleted_at IS NULL",
               {scope_.accessScopeId, request.projectId})) {
        liveSections.insert(row.text("id"));
      }
      for (const auto& [taskId, target] : request.sectionIdByTaskId) {
        const auto task = visible.find(taskId);
        if (task == visible.end()) failNotFound("task", taskId);
        if (target && !liveSections.contains(*target)) failNotFound("project section", *target);
        const auto& current = task->second.sectionId;
        // A task whose current section is archived or missing cannot move, even to no section.
        if (current && !liveSections.contains(*current)) {
          failValidation("Tasks cannot be moved from archived or missing Project Sections.");
        }
      }

      const std::string timestamp = formatStorageTimestamp(utcNow());
      auto moved = request.movedTaskIds;
      for (const auto& [taskId, target] : request.sectionIdByTaskId) {
        moved.insert(taskId);
        // A task already in its target section skips the write but still counts as moved when keys
        // are planned.
        if (visible.at(taskId).sectionId == target) continue;
        TasksCompanion change;
        change.sectionId = target;
        change.updatedAt = timestamp;
        database_.tasks().update(change, "id = ? AND access_scope_id = ?", {taskId, scope_.accessScopeId});
      }
      // Passing projectId makes every ordered row still have to belong to this project when keys
      // are written.
      persistSortKeysInTransaction(TaskOrderColumn::sortKey, {moved.begin(), moved.end()}, timestamp, order,
                                   request.projectId);
    });
  });
}

}  // namespace velmo
