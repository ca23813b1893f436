// Snapshots of the undoable values of tasks and their checklists, and the
// receipt of what a write changed between two of them.

#include <algorithm>
#include <unordered_map>

#include "id_list.h"
#include "velmo/tasks/mappers/task_recurrence_rule_record.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {
namespace {

// The four undoable checklist columns; the item id is kept beside the snapshot as its key.
UndoRowSnapshot<ChecklistUndoField> checklistSnapshotOf(const TaskChecklistItem& row) {
  return {{{ChecklistUndoField::taskId, row.taskId},
           {ChecklistUndoField::title, row.title},
           {ChecklistUndoField::completedAt, row.completedAt},
           {ChecklistUndoField::sortKey, row.sortKey}}};
}

}  // namespace

// Three queries, for task rows, their repeat rules and their live tag links, give one value per
// task found in the scope; unknown ids are absent from the map.
std::map<std::string, TaskFieldValues> TaskRepositoryImpl::taskFieldValues(const std::vector<std::string>& ids) {
  std::map<std::string, TaskFieldValues> values;
  const auto taskIds = distinctIds(ids);
  if (taskIds.empty()) return values;
  // Built once and shared by the task and tag queries.
  const std::string idList = idListArgument(taskIds);

  const auto rows =
      database_.tasks().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList, {scope_.accessScopeId, idList});

  std::vector<std::string> ruleIds;
  for (const auto& row : rows) {
    if (row.recurrenceRuleId) ruleIds.push_back(*row.recurrenceRuleId);
  }
  std::unordered_map<std::string, TaskRecurrenceRule> rules;
  if (!ruleIds.empty()) {
    for (const auto& rule : database_.recurrenceRules().select(std::string("WHERE id") + kInIdList +
                                                                   " AND access_scope_id = ?",
                                                               {idListArgument(distinctIds(ruleIds)), scope_.accessScopeId})) {
      rules.emplace(rule.id, mapTaskRecurrenceRuleRecord(rule));
    }
  }

  std::unordered_map<std::string, std::vector<std::string>> tagIds;
  for (const auto& link :
       database_.taskTags().select(std::string("WHERE task_id") + kInIdList + " AND deleted_at IS NULL", {idList})) {
    tagIds[link.taskId].push_back(link.tagId);
  }

  for (const auto& row : rows) {
    TaskFieldValues v;
    v.title = row.title;
    v.notes = row.notes;
    v.homeType = row.homeType;
    v.areaId = row.areaId;
    v.projectId = row.projectId;
    v.sectionId = row.sectionId;
    v.whenKind = row.whenKind;
    v.whenOn = row.whenOn;
    v.whenSlot = row.whenSlot;
    v.deadlineOn = row.deadlineOn;
    v.reminderTime = row.reminderTime;
    v.todaySortKey = row.todaySortKey;
    v.sortKey = row.sortKey;
    v.recurrenceInstanceOn = row.recurrenceInstanceOn;
    if (auto found = tagIds.find(row.id); found != tagIds.end()) {
      v.tags = found->second;
      // Sorted, so the same links read in another order compare equal: b,a and a,b are one set of
      // tags.
      std::sort(v.tags.begin(), v.tags.end());
    }
    if (row.recurrenceRuleId) {
      // A rule id whose row is not found leaves repeat empty.
      if (auto found = rules.find(*row.recurrenceRuleId); found != rules.end()) v.repeat = found->second;
    }
    values.emplace(row.id, std::move(v));
  }
  return values;
}

// Ordered by task, sort key and id, so the before and after lists line up the same way.
UndoRowSnapshots<ChecklistUndoField> TaskRepositoryImpl::checklistSnapshots(const std::vector<std::string>& ids) {
  UndoRowSnapshots<ChecklistUndoField> snapshots;
  const auto taskIds = distinctIds(ids);
  if (taskIds.empty()) return snapshots;
  for (const auto& row : database_.taskChecklistItems().select(
           std::string("WHERE task_id") + kInIdList +
               " AND access_scope_id = ? AND deleted_at IS NULL ORDER BY task_id, sort_key DESC, id DESC",
           {idListArgument(taskIds), scope_.accessScopeId})) {
    snapshots.emplace_back(row.id, checklistSnapshotOf(row));
  }
  return snapshots;
}

// Deleted items are read too, so a restore can tell a trashed item from one that never existed.
std::map<std::string, TaskChecklistItem> TaskRepositoryImpl::checklistRowsById(const std::vector<std::string>& ids) {
  std::map<std::string, TaskChecklistItem> rows;
  if (ids.empty()) return rows;
  for (auto& row : database_.taskChecklistItems().select(std::string("WHERE id") + kInIdList + " AND access_scope_id = ?",
                                                         {idListArgument(distinctIds(ids)), scope_.accessScopeId})) {
    rows.emplace(row.id, std::move(row));
  }
  return rows;
}

// A task missing on either side, or with no differing field, is left out; changes follow the order
// of taskIds. The checklist diff takes before first, whatever the argument order here.
TaskFieldsReceipt TaskRepositoryImpl::receiptFrom(const std::vector<std::string>& taskIds,
                                                  const std::map<std::string, TaskFieldValues>& before,
                                                  const std::map<std::string, TaskFieldValues>& after,
                                                  const UndoRowSnapshots<ChecklistUndoField>& checklistAfter,
                                                  const UndoRowSnapshots<ChecklistUndoField>& checklistBefore) {
  TaskFieldsReceipt receipt;
  for (const auto& id : taskIds) {
    const auto was = before.find(id);
    const auto is = after.find(id);
    if (was == before.end() || is == after.end() || was->second.differencesTo(is->second).empty()) continue;
    receipt.changes.push_back({id, was->second, is->second});
  }
  receipt.checklistChanges = diffUndoRows(checklistBefore, checklistAfter);
  return receipt;
}

// Before snapshot, body and after snapshot run in one transaction. With checklist off both
// snapshots are empty, so the receipt has no checklist changes.
TaskFieldsReceipt TaskRepositoryImpl::receiptAround(const std::vector<std::string>& ids,
                                                    const std::function<void()>& body, bool checklist) {
  const auto taskIds = distinctIds(ids);
  return database_.transaction([&] {
    const auto before = taskFieldValues(taskIds);
    const auto checklistBefore = checklist ? checklistSnapshots(taskIds) : UndoRowSnapshots<ChecklistUndoField>{};
    body();
    const auto after = taskFieldValues(taskIds);
    const auto checklistAfter = checklist ? checklistSnapshots(taskIds) : UndoRowSnapshots<ChecklistUndoField>{};
    return receiptFrom(taskIds, before, after, checklistAfter, checklistBefore);
  });
}

}  // namespace velmo
