// Creating tasks, singly or as a batch sharing one placement: rows, rule,
// tags, checklist and attachments, then the new tasks' place in their list.
// Reads are batched: a batch of n tasks reads each table a fixed number of
// times, whatever n.

#include <algorithm>
#include <unordered_map>

#include "velmo/base/errors.h"
#include "velmo/tasks/domain/lower_case.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/mappers/task_create_mapper.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "velmo/tasks/repositories/trash_rows.h"
#include "velmo/tasks/requests/task_request_validation.h"
#include "checklist_sort_key.h"
#include "write_failures.h"

namespace velmo {

// One create request after validation and mapping. It holds a pointer to its request (valid while
// the caller's vector lives), its final id, the mapped columns, and a copy of the rule with an id
// assigned.
struct TaskRepositoryImpl::PreparedTaskCreate {
  const TaskRepositoryCreateRequest* request = nullptr;
  std::string id;
  TaskCreateColumns columns;
  std::optional<TaskRecurrenceRule> rule;
};

// Tag names resolved once per batch, compared case-folded.
class TaskRepositoryImpl::TagNameCache {
 public:
  // Lookups are keyed by the folded name. The first spelling seen goes to ensureTagId, and later
  // spellings reuse that id without a query.
  std::string idOf(TaskRepositoryImpl& repository, const std::string& name, const std::string& timestamp) {
    const std::string folded = caseFolded(name);
    if (const auto found = ids_.find(folded); found != ids_.end()) return found->second;
    return ids_.emplace(folded, repository.ensureTagId(name, timestamp)).first->second;
  }

 private:
  std::unordered_map<std::string, std::string> ids_;
};

namespace {

// The new ids directly below the anchor; at the bottom when the anchor is
// absent or not listed, unless it is required.
std::vector<std::string> insertTaskIds(const std::optional<std::string>& anchor, std::vector<std::string> existing,
                                       const std::vector<std::string>& newIds, bool requireAnchor) {
  // With no new ids the list comes back unchanged, even when a required anchor is missing.
  if (newIds.empty()) return existing;
  const auto at = anchor ? std::find(existing.begin(), existing.end(), *anchor) : existing.end();
  if (at == existing.end() && requireAnchor) failNotFound("task", anchor.value_or(""));
  // For example, existing [a, b, c] with anchor b and new [x, y] gives [a, b, x, y, c]; with no
  // anchor it gives [a, b, c, x, y].
  existing.insert(at == existing.end() ? existing.end() : at + 1, newIds.begin(), newIds.end());
  return existing;
}

// Same kind of placement, same target, same anchor.
bool samePlacement(const TaskCreatePlacement& a, const TaskCreatePlacement& b) { return a == b; }

// Non-system placements order by sort_key. Deadlines has no reorder column, so creating there
// writes no order. Other system lists use their own reorder column.
std::optional<TaskOrderColumn> placementKeyColumn(const TaskCreatePlacement& placement) {
  const auto* list = std::get_if<TaskCreateSystemListPlacement>(&placement);
  if (!list) return TaskOrderColumn::sortKey;
  if (list->listId == SystemTaskListId::deadlines) return std::nullopt;
  return SystemTaskListQuery::reorderColumn(list->listId);
}

}  // namespace

Result<TaskCreateReceipt, TaskFailure> TaskRepositoryImpl::createTaskWithReceipt(
    const TaskRepositoryCreateRequest& request) {
  return createTasksWithReceipt({request});
}

Result<TaskCreateReceipt, TaskFailure> TaskRepositoryImpl::createTasksWithReceipt(
    const std::vector<TaskRepositoryCreateRequest>& requests) {
  // An empty batch returns an empty receipt without opening a write.
  if (requests.empty()) return TaskCreateReceipt{};
  return runWrite([&] { return createTasks(requests); });
}

std::vector<Task> TaskRepositoryImpl::createTasksInWrite(const std::vector<TaskRepositoryCreateRequest>& requests) {
  // The same creation without runWrite, for a caller already inside a write; only the tasks are
  // returned.
  if (requests.empty()) return {};
  return createTasks(requests).tasks;
}

TaskCreateReceipt TaskRepositoryImpl::createTasks(const std::vector<TaskRepositoryCreateRequest>& requests) {
  // Every request is validated and mapped before the transaction. All placements must then equal
  // the first one, since a single order is written for the whole batch.
  const auto prepared = prepareTaskCreates(requests);
  for (const auto& task : prepared) {
    if (!samePlacement(task.request->placement, prepared.front().request->placement)) {
      failValidation("Batch Task placements must match.");
    }
  }
  // One timestamp is shared by every row this batch writes.
  const std::string timestamp = formatStorageTimestamp(utcNow());
  std::vector<std::string> ids;
  for (const auto& task : prepared) ids.push_back(task.id);

  // Placement checks, inserts, ordering and read-back all run inside one transaction.
  const auto rowsById = database_.transaction([&] {
    validateTaskCreatePlacements(prepared);
    TagNameCache tags;
    for (const auto& task : prepared) insertPreparedTask(task, timestamp, tags);
    persistTaskCreateBatchOrder(prepared, timestamp);
    auto rows = taskRowsById(ids);
    for (const auto& id : ids) {
      // Each created id must be readable in this scope before the transaction returns.
      if (!rows.contains(id)) throw StateError("Created Task could not be read back: " + id);
    }
    return rows;
  });

  std::vector<TaskRow> rows;
  TaskCreateReceipt receipt;
  // The receipt follows request order. Each trash item carries a fingerprint of the row as it was
  // read back.
  for (const auto& id : ids) {
    const auto& row = rowsById.at(id);
    receipt.trashItems.push_back({TrashItemKind::task, id, std::nullopt, taskRowFingerprint(row)});
    rows.push_back(row);
  }
  // Hydration runs after the transaction, on the rows read inside it.
  receipt.tasks = hydrateTasks(rows);
  return receipt;
}

std::vector<TaskRepositoryImpl::PreparedTaskCreate> TaskRepositoryImpl::prepareTaskCreates(
    const std::vector<TaskRepositoryCreateRequest>& requests) {
  const CalendarDay day = today();
  std::vector<PreparedTaskCreate> prepared;
  // Only explicit ids are checked for uniqueness; the others are generated app ids.
  std::unordered_set<std::string> explicitIds;
  for (const auto& request : requests) {
    if (auto valid = assertTaskCreateRequest(request); !valid) throw TaskFailureException(valid.error());
    if (request.id && !explicitIds.insert(*request.id).second) failValidation("Task ids must be unique.");
    // The rule is copied from the request, so giving it an id leaves the caller's request
    // untouched.
    PreparedTaskCreate task{&request, request.id.value_or(""), {}, request.recurrence};
    if (task.rule && !task.rule->id) task.rule->id = newAppId(utcNow());
    if (task.id.empty()) task.id = newAppId(utcNow());
    // The mapper draws sort keys through nextSortKey, so each task in a batch gets its own key.
    auto columns = mapTaskCreateRequest([this] { return nextSortKey(); }, request, day);
    if (!columns) throw TaskFailureException(columns.error());
    task.columns = std::move(*columns);
    prepared.push_back(std::move(task));
  }
  return prepared;
}

void TaskRepositoryImpl::validateTaskCreatePlacements(const std::vector<PreparedTaskCreate>& prepared) {
  std::unordered_set<std::string> checked;
  // Each project, section or area is queried at most once per batch, keyed by its kind and id.
  auto firstTime = [&](const std::string& kind, const std::string& id) { return checked.insert(kind + ":" + id).second; };
  for (const auto& task : prepared) {
    const auto& placement = task.request->placement;
    if (const auto* project = std::get_if<TaskCreateProjectPlacement>(&placement)) {
      if (firstTime("project", project->projectId)) {
        const auto row = readProjectRow(project->projectId);
        // Only an active, undeleted project read in this scope accepts tasks.
        if (!row || row->status != ProjectStatus::active || row->deletedAt) failNotFound("project", project->projectId);
      }
      if (project->sectionId && firstTime("section", *project->sectionId)) {
        // The section must be active, undeleted and belong to the placement's project.
        const auto sections = database_.select(
            "SELECT 1 FROM project_sections WHERE id = ? AND access_scope_id = ? AND project_id = ? "
            "AND status = 'active' AND deleted_at IS NULL",
            {*project->sectionId, scope_.accessScopeId, project->projectId});
        if (sections.empty()) failNotFound("project section", *project->sectionId);
      }
    } else if (const auto* area = std::get_if<TaskCreateAreaPlacement>(&placement)) {
      if (firstTime("area", area->areaId)) {
        const auto areas = database_.select(
            "SELECT 1 FROM areas WHERE id = ? AND access_scope_id = ? AND status = 'active' AND deleted_at IS NULL",
            {area->areaId, scope_.accessScopeId});
        if (areas.empty()) failNotFound("area", area->areaId);
      }
    }
  }
}

void TaskRepositoryImpl::insertPreparedTask(const PreparedTaskCreate& task, const std::string& timestamp,
                                            TagNameCache& tags) {
  const auto& request = *task.request;
  const auto& columns = task.columns;
  // The rule is written before the task row that names it through recurrence_rule_id.
  if (task.rule) upsertRecurrenceRule(*task.rule, timestamp);
  database_.tasks().insert(TasksCompanion::insert({
      .id = task.id,
      .accessScopeId = scope_.accessScopeId,
      .userId = scope_.userId,
      .title = std::string(trimWhiteSpace(request.title)),
      .notes = request.notes,
      .status = TaskStatus::active,
      .homeType = columns.homeType,
      .areaId = columns.areaId,
      .projectId = columns.projectId,
      .sectionId = columns.sectionId,
      .whenKind = columns.whenKind,
      .whenOn = columns.whenOn,
      .whenSlot = columns.whenSlot,
      .deadlineOn = columns.deadlineOn,
      .reminderTime = columns.reminderTime,
      .todaySortKey = columns.todaySortKey,
      .sortKey = columns.sortKey,
      .recurrenceRuleId = task.rule ? task.rule->id : std::nullopt,
      .recurrenceInstanceOn = columns.recurrenceInstanceOn,
      .createdAt = timestamp,
      .updatedAt = timestamp,
  }));

  // Tag ids already linked to this task, so two names that resolve to one tag create one link.
  std::unordered_set<std::string> linked;
  for (const auto& name : request.tags) {
    const std::string trimmed(trimWhiteSpace(name));
    if (trimmed.empty()) continue;
    const std::string tagId = tags.idOf(*this, trimmed, timestamp);
    if (!linked.insert(tagId).second) continue;  // a name given twice links once
    database_.taskTags().insertOnConflictUpdate(TaskTagsCompanion::insert({
        .id = tagLinkId("task", task.id, tagId),
        .taskId = task.id,
        .tagId = tagId,
        .userId = scope_.userId,
        .createdAt = timestamp,
        .updatedAt = timestamp,
        .deletedAt = std::optional<std::string>(),
    }));
  }

  const std::size_t count = request.checklistItems.size();
  // Checklist sort keys follow the same descending rank as in sync, taken from the task's sort
  // key. Titles are trimmed, and ticked items are stamped with the batch timestamp.
  for (std::size_t i = 0; i < count; ++i) {
    const auto& item = request.checklistItems[i];
    database_.taskChecklistItems().insert(TaskChecklistItemsCompanion::insert({
        .id = newAppId(utcNow()),
        .accessScopeId = scope_.accessScopeId,
        .userId = scope_.userId,
        .taskId = task.id,
        .title = std::string(trimWhiteSpace(item.title)),
        .completedAt = item.isCompleted ? std::optional<std::string>(timestamp) : std::nullopt,
        .sortKey = checklistSortKey(columns.sortKey, count - i),
        .createdAt = timestamp,
        .updatedAt = timestamp,
        .deletedAt = std::optional<std::string>(),
    }));
  }

  // Attachments go through the same sync as on update; a new task has no existing rows for it to
  // remove.
  if (request.attachments) syncTaskAttachments(utcNow(), timestamp, *request.attachments, task.id);
}

void TaskRepositoryImpl::persistTaskCreateBatchOrder(const std::vector<PreparedTaskCreate>& prepared,
                                                     const std::string& timestamp) {
  const auto& placement = prepared.front().request->placement;
  const auto& anchor = afterTaskIdOf(placement);
  // A single task with no anchor keeps the sort key it got from mapping. Only batches and anchored
  // creates are reordered.
  if (prepared.size() == 1 && !anchor) return;
  const auto column = placementKeyColumn(placement);
  if (!column) return;

  std::vector<std::string> newIds;
  for (const auto& task : prepared) newIds.push_back(task.id);
  // The new ids are left out of the list that is read back, so each appears exactly once, at the
  // place insertTaskIds gives it.
  const std::unordered_set<std::string> moved(newIds.begin(), newIds.end());
  const auto* project = std::get_if<TaskCreateProjectPlacement>(&placement);
  const auto* area = std::get_if<TaskCreateAreaPlacement>(&placement);
  // The anchor is required only for a project placement; elsewhere an unknown anchor puts the new
  // tasks at the bottom.
  const auto order = insertTaskIds(anchor, placementListIds(placement, moved), newIds, project != nullptr);
  persistSortKeysInTransaction(*column, moved, timestamp, order,
                               project ? std::optional<std::string>(project->projectId) : std::nullopt,
                               area ? std::optional<std::string>(area->areaId) : std::nullopt);
}

std::vector<std::string> TaskRepositoryImpl::placementListIds(const TaskCreatePlacement& placement,
                                                              const std::unordered_set<std::string>& leftOut) {
  SqlExpression select;
  // Manual order is the highest sort key first, with ties broken by id descending.
  constexpr const char* kManualOrder = " ORDER BY sort_key DESC, id DESC";
  if (const auto* project = std::get_if<TaskCreateProjectPlacement>(&placement)) {
    // The project list keeps completed tasks and leaves out canceled ones.
    select = {std::string("SELECT id FROM tasks WHERE access_scope_id = ? AND project_id = ? AND status != 'canceled' "
                          "AND deleted_at IS NULL AND archived_at IS NULL") +
                  kManualOrder,
              {scope_.accessScopeId, project->projectId}};
  } else if (const auto* area = std::get_if<TaskCreateAreaPlacement>(&placement)) {
    select = {std::string("SELECT id FROM tasks WHERE access_scope_id = ? AND area_id = ? AND home_type = 'area' "
                          "AND deleted_at IS NULL AND archived_at IS NULL") +
                  kManualOrder,
              {scope_.accessScopeId, area->areaId}};
  } else if (std::holds_alternative<TaskCreateInboxPlacement>(placement)) {
    select = {std::string("SELECT id FROM tasks WHERE access_scope_id = ? AND home_type = 'inbox' "
                          "AND status != 'canceled' AND deleted_at IS NULL AND archived_at IS NULL") +
                  kManualOrder,
              {scope_.accessScopeId}};
  } else {
    // System lists are read with the list's own filter and ORDER BY for today's day, with the
    // filter's arguments followed by the ordering's.
    const auto list = std::get<TaskCreateSystemListPlacement>(placement).listId;
    const CalendarDay day = today();
    auto& tasks = database_.tasks();
    const auto where = SystemTaskListQuery::scopedListFilter(list, tasks, database_.projects(), scope_.accessScopeId, day);
    const auto orderBy = SystemTaskListQuery::orderByCallbacks(list, tasks, day);
    select = {"SELECT id FROM tasks WHERE " + where.sql + " ORDER BY " + orderBy.sql, where.args};
    select.args.insert(select.args.end(), orderBy.args.begin(), orderBy.args.end());
  }
  std::vector<std::string> ids;
  database_.forEachRow(select.sql, select.args, [&](const StatementRow& row) {
    std::string id(row[0].textView().value_or(""));
    if (!leftOut.contains(id)) ids.push_back(std::move(id));
  });
  return ids;
}

}  // namespace velmo
