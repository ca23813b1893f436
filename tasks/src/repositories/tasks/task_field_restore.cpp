// Undo and redo of task field writes: the receipt's before values go back
// unless a row changed since in a field the receipt changed. Every change is
// checked before anything is written, so a restore is whole or not at all.

#include <algorithm>
#include <set>

#include "id_list.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {
namespace {

// Whether a field is in the list.
bool touches(const std::vector<TaskUndoField>& fields, TaskUndoField field) {
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

// The ids among these that name live rows of a table in the scope.
std::set<std::string> liveIds(LocalDatabase& database, const std::string& table, const std::string& scopeColumn,
                              const std::string& scopeValue, const std::set<std::string>& ids) {
  std::set<std::string> live;
  if (ids.empty()) return live;
  for (const auto& row : database.select("SELECT id FROM " + table + " WHERE " + scopeColumn + " = ? AND id" +
                                             kInIdList + " AND deleted_at IS NULL",
                                         {scopeValue, idListArgument({ids.begin(), ids.end()})})) {
    live.insert(row.text("id"));
  }
  return live;
}

// The rows a change's before values point at: areas, projects, sections, tags.
struct RestoreTargets {
  std::set<std::string> areas, projects, sections, tags;
};

// Only ids that the change rewrites must still exist. Tags already linked are live, so only
// missing ones are checked: before a,b with current b checks a.
RestoreTargets targetsOf(const TaskFieldsChange& change, const std::vector<TaskUndoField>& fields,
                         const TaskFieldValues& current) {
  RestoreTargets targets;
  const auto& before = change.before;
  if (touches(fields, TaskUndoField::areaId) && before.areaId) targets.areas.insert(*before.areaId);
  if (touches(fields, TaskUndoField::projectId) && before.projectId) targets.projects.insert(*before.projectId);
  if (touches(fields, TaskUndoField::sectionId) && before.sectionId) targets.sections.insert(*before.sectionId);
  if (touches(fields, TaskUndoField::tags)) {
    for (const auto& tag : before.tags) {
      if (std::find(current.tags.begin(), current.tags.end(), tag) == current.tags.end()) targets.tags.insert(tag);
    }
  }
  return targets;
}

// Both are sorted sets, as std::includes needs.
bool allIn(const std::set<std::string>& wanted, const std::set<std::string>& live) {
  return std::includes(live.begin(), live.end(), wanted.begin(), wanted.end());
}

// The task row columns of the changed fields, set to their before values.
TasksCompanion restoreTaskCompanion(const TaskFieldValues& before, const std::vector<TaskUndoField>& fields,
                                    const std::string& timestamp) {
  TasksCompanion row;
  row.updatedAt = timestamp;
  for (const auto field : fields) {
    switch (field) {
      case TaskUndoField::title: row.title = before.title; break;
      case TaskUndoField::notes: row.notes = before.notes; break;
      case TaskUndoField::homeType:
      case TaskUndoField::areaId:
      case TaskUndoField::projectId:
      case TaskUndoField::sectionId:
        row.homeType = before.homeType;
        row.areaId = before.areaId;
        row.projectId = before.projectId;
        row.sectionId = before.sectionId;
        break;
      case TaskUndoField::whenKind:
      case TaskUndoField::whenOn:
      case TaskUndoField::whenSlot:
        row.whenKind = before.whenKind;
        row.whenOn = before.whenOn;
        row.whenSlot = before.whenSlot;
        break;
      case TaskUndoField::deadlineOn: row.deadlineOn = before.deadlineOn; break;
      case TaskUndoField::reminderTime: row.reminderTime = before.reminderTime; break;
      case TaskUndoField::todaySortKey: row.todaySortKey = before.todaySortKey; break;
      case TaskUndoField::sortKey: row.sortKey = before.sortKey; break;
      case TaskUndoField::recurrenceInstanceOn: row.recurrenceInstanceOn = before.recurrenceInstanceOn; break;
      case TaskUndoField::repeat:
        // Only the rule id goes on the row; the rule row itself is restored in
        // restoreTaskFieldValues.
        row.recurrenceRuleId = before.repeat ? before.repeat->id : std::nullopt;
        break;
      case TaskUndoField::tags: break;  // links, not the row
    }
  }
  return row;
}

// The same four fields as the receipt snapshots, so current rows compare directly with them.
UndoRowSnapshot<ChecklistUndoField> checklistSnapshotOf(const TaskChecklistItem& row) {
  return {{{ChecklistUndoField::taskId, row.taskId},
           {ChecklistUndoField::title, row.title},
           {ChecklistUndoField::completedAt, row.completedAt},
           {ChecklistUndoField::sortKey, row.sortKey}}};
}

// Before is preferred; an item the receipt created has only an after. With neither, the restore is
// refused.
std::optional<std::string> taskIdOf(const UndoRowChange<ChecklistUndoField>& change) {
  const auto& snapshot = change.before ? change.before : change.after;
  if (!snapshot) return std::nullopt;
  const SqlValue taskId = snapshot->valueOf(ChecklistUndoField::taskId);  // a copy: text() points into it
  if (const auto* id = taskId.text()) return *id;
  return std::nullopt;
}

// Anything but text becomes no value.
std::optional<std::string> optionalTextOf(const SqlValue& value) {
  if (const auto* text = value.text()) return *text;
  return std::nullopt;
}

}  // namespace

Result<UndoRestore<TaskFieldsReceipt>, TaskFailure> TaskRepositoryImpl::restoreTaskFields(
    const TaskFieldsReceipt& receipt) {
  return runWrite([&] { return restoreTaskFieldsInWrite(receipt); });
}

UndoRestore<TaskFieldsReceipt> TaskRepositoryImpl::restoreTaskFieldsInWrite(const TaskFieldsReceipt& receipt) {
  // An empty receipt counts as restored without opening a transaction.
  if (receipt.isEmpty()) return UndoRestored<TaskFieldsReceipt>{};
  const auto ids = receipt.taskIds();
  // Checklist snapshots are read only when the receipt has checklist changes.
  const bool withChecklist = !receipt.checklistChanges.empty();

  return restoreInTransaction(database_, [&] {
    const auto rows = taskRowsById(ids);
    const auto valuesBefore = taskFieldValues(ids);
    const auto checklistBefore = withChecklist ? checklistSnapshots(ids) : UndoRowSnapshots<ChecklistUndoField>{};
    // Missing, trashed or without field values all count as gone.
    auto taskIsGone = [&](const std::string& id) {
      const auto row = rows.find(id);
      return row == rows.end() || row->second.deletedAt.has_value() || !valuesBefore.contains(id);
    };

    // Checks first, for every change; nothing is written before they all pass.
    RestoreTargets wanted;
    for (const auto& change : receipt.changes) {
      if (taskIsGone(change.taskId)) throw UndoStaleRollback{};
      const auto& current = valuesBefore.at(change.taskId);
      // fields are what the receipt changed; moved are where the row now differs from the
      // receipt's after. Any overlap means a later edit: a title written A to B and now C is
      // stale, while a notes edit made since leaves a title restore free.
      const auto fields = change.before.differencesTo(change.after);
      const auto moved = current.differencesTo(change.after);
      if (std::any_of(fields.begin(), fields.end(), [&](TaskUndoField field) { return touches(moved, field); })) {
        throw UndoStaleRollback{};
      }
      // Targets of every change are gathered, so each table is queried once.
      auto targets = targetsOf(change, fields, current);
      wanted.areas.merge(targets.areas);
      wanted.projects.merge(targets.projects);
      wanted.sections.merge(targets.sections);
      wanted.tags.merge(targets.tags);
    }
    const std::string& scope = scope_.accessScopeId;
    if (!allIn(wanted.areas, liveIds(database_, "areas", "access_scope_id", scope, wanted.areas)) ||
        !allIn(wanted.projects, liveIds(database_, "projects", "access_scope_id", scope, wanted.projects)) ||
        !allIn(wanted.sections, liveIds(database_, "project_sections", "access_scope_id", scope, wanted.sections)) ||
        !allIn(wanted.tags, liveIds(database_, "tags", "user_id", scope_.userId, wanted.tags))) {
      throw UndoStaleRollback{};
    }

    std::vector<std::string> itemIds;
    for (const auto& change : receipt.checklistChanges) itemIds.push_back(change.id);
    // Deleted items are read as well, and count as absent below.
    const auto items = withChecklist ? checklistRowsById(itemIds) : std::map<std::string, TaskChecklistItem>{};
    for (const auto& change : receipt.checklistChanges) {
      const auto taskId = taskIdOf(change);
      if (!taskId || taskIsGone(*taskId)) throw UndoStaleRollback{};
      std::optional<UndoRowSnapshot<ChecklistUndoField>> current;
      if (const auto item = items.find(change.id); item != items.end() && !item->second.deletedAt) {
        current = checklistSnapshotOf(item->second);
      }
      // The change itself decides whether the item's current snapshot still matches what it left.
      if (change.isStaleAgainst(current)) throw UndoStaleRollback{};
    }

    // One timestamp for every write of this restore.
    const std::string timestamp = formatStorageTimestamp(utcNow());
    for (const auto& change : receipt.changes) {
      // Values read before any write of this restore serve as the current ones.
      restoreTaskFieldValues(change, valuesBefore.at(change.taskId), timestamp);
    }
    for (const auto& change : receipt.checklistChanges) {
      const auto item = items.find(change.id);
      restoreChecklistItem(change, item == items.end() ? nullptr : &item->second, timestamp);
    }

    const auto valuesAfter = taskFieldValues(ids);
    const auto checklistAfter = withChecklist ? checklistSnapshots(ids) : UndoRowSnapshots<ChecklistUndoField>{};
    // The restore's own receipt, taken around its writes, so restoring it again reverses this
    // restore.
    return receiptFrom(ids, valuesBefore, valuesAfter, checklistAfter, checklistBefore);
  });
}

// The rule row is written before the task row. A before value upserts its rule; otherwise the rule
// the task has now is switched off.
void TaskRepositoryImpl::restoreTaskFieldValues(const TaskFieldsChange& change, const TaskFieldValues& current,
                                                const std::string& timestamp) {
  const auto fields = change.before.differencesTo(change.after);
  if (touches(fields, TaskUndoField::repeat)) {
    if (change.before.repeat) {
      upsertRecurrenceRule(*change.before.repeat, timestamp);
    } else if (current.repeat && current.repeat->id) {
      // The rule stays in the table, switched off.
      RecurrenceRulesCompanion off;
      off.isActive = false;
      off.updatedAt = timestamp;
      database_.recurrenceRules().update(off, "id = ? AND access_scope_id = ?",
                                         {*current.repeat->id, scope_.accessScopeId});
    }
  }
  // Links change apart from the task row.
  if (touches(fields, TaskUndoField::tags)) restoreTagLinks(current.tags, change.before.tags, timestamp, change.taskId);
  database_.tasks().update(restoreTaskCompanion(change.before, fields, timestamp), "id = ? AND access_scope_id = ?",
                           {change.taskId, scope_.accessScopeId});
}

// Links not in the target are marked deleted by task, tag and user; target tags not linked now are
// linked again; tags in both stay untouched.
void TaskRepositoryImpl::restoreTagLinks(const std::vector<std::string>& currentTagIds,
                                         const std::vector<std::string>& targetTagIds, const std::string& timestamp,
                                         const std::string& taskId) {
  auto has = [](const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  auto& links = database_.taskTags();
  for (const auto& tagId : currentTagIds) {
    if (has(targetTagIds, tagId)) continue;
    TaskTagsCompanion removal;
    removal.deletedAt = std::optional<std::string>(timestamp);
    removal.updatedAt = timestamp;
    links.update(removal, "task_id = ? AND tag_id = ? AND user_id = ?", {taskId, tagId, scope_.userId});
  }
  for (const auto& tagId : targetTagIds) {
    if (!has(currentTagIds, tagId)) linkTaskTag(taskId, tagId, timestamp);
  }
}

// No before means the item was created by the write, so it is marked deleted. A row that no longer
// exists is inserted under its old id; one that exists, deleted or not, is rewritten and
// undeleted.
void TaskRepositoryImpl::restoreChecklistItem(const UndoRowChange<ChecklistUndoField>& change,
                                              const TaskChecklistItem* current, const std::string& timestamp) {
  auto& items = database_.taskChecklistItems();
  if (!change.before) {
    TaskChecklistItemsCompanion removal;
    removal.deletedAt = std::optional<std::string>(timestamp);
    removal.updatedAt = timestamp;
    items.update(removal, "id = ? AND access_scope_id = ?", {change.id, scope_.accessScopeId});
    return;
  }
  const auto& before = *change.before;
  // A missing text becomes an empty string.
  const std::string taskId = optionalTextOf(before.valueOf(ChecklistUndoField::taskId)).value_or("");
  const std::string title = optionalTextOf(before.valueOf(ChecklistUndoField::title)).value_or("");
  const auto completedAt = optionalTextOf(before.valueOf(ChecklistUndoField::completedAt));
  const std::string sortKey = optionalTextOf(before.valueOf(ChecklistUndoField::sortKey)).value_or("");
  if (!current) {
    items.insert(TaskChecklistItemsCompanion::insert({
        .id = change.id,
        .accessScopeId = scope_.accessScopeId,
        .userId = scope_.userId,
        .taskId = taskId,
        .title = title,
        .completedAt = completedAt,
        .sortKey = sortKey,
        .createdAt = timestamp,
        .updatedAt = timestamp,
        .deletedAt = std::optional<std::string>(),
    }));
    return;
  }
  TaskChecklistItemsCompanion back;
  back.taskId = taskId;
  back.title = title;
  back.completedAt = completedAt;
  back.sortKey = sortKey;
  back.updatedAt = timestamp;
  back.deletedAt = std::optional<std::string>();
  items.update(back, "id = ? AND access_scope_id = ?", {change.id, scope_.accessScopeId});
}

}  // namespace velmo
