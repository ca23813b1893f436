// Undo and redo of status writes: the finish columns and repeat cycles of a
// receipt go back to their before state unless a row changed since. Every
// row is checked before the first write, so a restore is whole or refused.

#include <map>
#include <tuple>
#include <unordered_map>

#include "id_list.h"
#include "task_status_rows.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

// Every staleness check throws here; all checks run before any write, so a stale receipt leaves
// the rows unchanged.
[[noreturn]] void stale() { throw UndoStaleRollback{}; }

// The receipt's projects are read in one batch; when no change has a project, there is no query.
std::unordered_map<std::string, ProjectRecord> projectRowsOf(TaskRepositoryImpl& repository,
                                                             const TaskStatusReceipt& receipt) {
  std::vector<std::string> ids;
  for (const auto& change : receipt.changes) {
    if (change.project) ids.push_back(change.project->projectId);
  }
  std::unordered_map<std::string, ProjectRecord> rows;
  if (ids.empty()) return rows;
  for (auto& row : repository.database().projects().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                                           {repository.scope().accessScopeId, idListArgument(ids)})) {
    rows.emplace(row.id, std::move(row));
  }
  return rows;
}

// A change is stale when its task is missing or deleted, or when its finish fields differ from the
// receipt's after. For a linked project, its status, completedAt and canceledAt must all equal the
// after values.
void checkStatusChanges(TaskRepositoryImpl& repository, const TaskStatusReceipt& receipt) {
  std::vector<std::string> ids;
  for (const auto& change : receipt.changes) ids.push_back(change.taskId);
  const auto tasks = repository.taskRowsById(ids);
  const auto projects = projectRowsOf(repository, receipt);
  for (const auto& change : receipt.changes) {
    const auto task = tasks.find(change.taskId);
    if (task == tasks.end() || task->second.deletedAt || !taskFinishFieldsOf(task->second).sameFinish(change.after)) {
      stale();
    }
    if (!change.project) continue;
    // A project in Recently Deleted still counts: only its finish is compared.
    const auto project = projects.find(change.project->projectId);
    const auto& after = change.project->after;
    if (project == projects.end() || project->second.status != after.status ||
        project->second.completedAt != after.completedAt || project->second.canceledAt != after.canceledAt) {
      stale();
    }
  }
}

// Keys follow the order of the cycles, and callers pair readCycleStates results with cycles by
// position i.
std::vector<TaskRepositoryImpl::CycleKey> keysOf(const std::vector<TaskCycleReceipt>& cycles) {
  std::vector<TaskRepositoryImpl::CycleKey> keys;
  for (const auto& cycle : cycles) keys.push_back({cycle.occurrenceId, cycle.ruleId, cycle.taskId});
  return keys;
}

// A missing taskValues on either side counts as stale, and so does a changed active flag on the
// rule.
bool cycleIsStale(const TaskCycleReceipt& cycle, const TaskCycleState& current) {
  if (!cycle.after.taskValues || !current.taskValues || !current.taskValues->sameAs(*cycle.after.taskValues)) {
    return true;
  }
  if (current.ruleIsActive != cycle.after.ruleIsActive) return true;
  for (const auto& change : cycle.checklistChanges()) {
    std::optional<UndoRowSnapshot<ChecklistUndoField>> now;
    // A checklist line absent now is passed to isStaleAgainst as nullopt.
    for (const auto& [id, snapshot] : current.checklist) {
      if (id == change.id) now = snapshot;
    }
    if (change.isStaleAgainst(now)) return true;
  }
  // If the cycle left no occurrence, any current occurrence is stale. Otherwise one must exist and
  // match.
  if (!cycle.after.occurrence) return current.occurrence.has_value();
  return !current.occurrence || !current.occurrence->sameAs(*cycle.after.occurrence);
}

// A cycle whose task is gone or in Recently Deleted, or whose rows moved on.
void checkCycles(TaskRepositoryImpl& repository, const std::vector<TaskCycleReceipt>& cycles) {
  if (cycles.empty()) return;
  std::vector<std::string> taskIds;
  for (const auto& cycle : cycles) taskIds.push_back(cycle.taskId);
  const auto rows = repository.taskRowsById(taskIds);
  const auto states = repository.readCycleStates(keysOf(cycles));
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    const auto row = rows.find(cycles[i].taskId);
    // A row that is missing or deleted is stale before its cycle state is compared.
    if (row == rows.end() || row->second.deletedAt || cycleIsStale(cycles[i], states[i])) stale();
  }
}

// Writes the before finishes back, one statement per distinct finish.
std::vector<TaskStatusChange> restoreStatusChanges(TaskRepositoryImpl& repository, const TaskStatusReceipt& receipt,
                                                   const std::string& now) {
  using FinishKey = std::tuple<TaskStatus, std::optional<std::string>, std::optional<std::string>,
                               std::optional<std::string>>;
  // Grouping by finish means, for example, that three tasks going back to active with no
  // timestamps share one writeTaskFinish call.
  std::map<FinishKey, std::vector<std::string>> idsByFinish;
  std::vector<TaskStatusChange> restored;
  for (const auto& change : receipt.changes) {
    TaskFinishFields back = change.before;
    back.updatedAt = now;
    idsByFinish[{back.status, back.completedAt, back.canceledAt, back.archivedAt}].push_back(change.taskId);
    // The returned change is built from the receipt's after and the values written back now.
    TaskStatusChange redo{change.taskId, change.after, back, std::nullopt};
    if (change.project) {
      ProjectFinishFields projectBack = change.project->before;
      projectBack.updatedAt = now;
      // Project finishes are written one change at a time, not grouped.
      repository.database().projects().update(projectFinishCompanion(projectBack), "id = ? AND access_scope_id = ?",
                                              {change.project->projectId, repository.scope().accessScopeId});
      redo.project = ProjectFinishChange{change.project->projectId, change.project->after, projectBack};
    }
    restored.push_back(std::move(redo));
  }
  for (const auto& [finish, ids] : idsByFinish) {
    const auto& [status, completedAt, canceledAt, archivedAt] = finish;
    writeTaskFinish(repository, ids, {status, completedAt, canceledAt, archivedAt, now});
  }
  return restored;
}

}  // namespace

Result<UndoRestore<TaskStatusReceipt>, TaskFailure> TaskRepositoryImpl::restoreTaskStatuses(
    const TaskStatusReceipt& receipt) {
  return runWrite([&] { return restoreTaskStatusesInWrite(receipt); });
}

UndoRestore<TaskStatusReceipt> TaskRepositoryImpl::restoreTaskStatusesInWrite(const TaskStatusReceipt& receipt) {
  // An empty receipt returns at once, without opening a restore transaction.
  if (receipt.isEmpty()) return UndoRestored<TaskStatusReceipt>{};
  return restoreInTransaction(database_, [&] {
    // Both checks run before the first write, so one stale row refuses the whole restore.
    checkStatusChanges(*this, receipt);
    checkCycles(*this, receipt.cycles);
    const std::string now = formatStorageTimestamp(utcNow());
    // Status finishes are written before cycles; restoreCycles takes its own timestamp.
    return TaskStatusReceipt{restoreStatusChanges(*this, receipt, now), restoreCycles(receipt.cycles)};
  });
}

// Cycle states are read before the writes, to become the before of the returned receipts, and
// again after them, to become the after. Checklist rows are read in one batch.
std::vector<TaskCycleReceipt> TaskRepositoryImpl::restoreCycles(const std::vector<TaskCycleReceipt>& cycles) {
  if (cycles.empty()) return {};
  const std::string now = formatStorageTimestamp(utcNow());
  const auto keys = keysOf(cycles);
  const auto current = readCycleStates(keys);
  std::vector<std::string> itemIds;
  for (const auto& cycle : cycles) {
    for (const auto& change : cycle.checklistChanges()) itemIds.push_back(change.id);
  }
  const auto items = checklistRowsById(itemIds);

  for (const auto& cycle : cycles) {
    const TaskCycleState& before = cycle.before;
    // Task columns are written back only when the cycle captured them.
    if (before.taskValues) {
      database_.tasks().update(taskCycleCompanion(*before.taskValues, now), "id = ? AND access_scope_id = ?",
                               {cycle.taskId, scope_.accessScopeId});
    }
    // The rule's active flag is written only when its before value is known and differs from
    // after.
    if (before.ruleIsActive && before.ruleIsActive != cycle.after.ruleIsActive) {
      RecurrenceRulesCompanion rule;
      rule.isActive = *before.ruleIsActive;
      rule.updatedAt = now;
      database_.recurrenceRules().update(rule, "id = ? AND access_scope_id = ?", {cycle.ruleId, scope_.accessScopeId});
    }
    // The lines the cycle unticked are ticked again.
    for (const auto& change : cycle.checklistChanges()) {
      const auto item = items.find(change.id);
      // A checklist row that no longer exists is passed as nullptr.
      restoreChecklistItem(change, item == items.end() ? nullptr : &item->second, now);
    }
    // A before occurrence is upserted back; without one, the occurrence row the cycle added is
    // deleted.
    if (before.occurrence) {
      database_.recurrenceOccurrences().insertOnConflictUpdate(
          occurrenceRowOf(scope_, cycle.occurrenceId, *before.occurrence, now));
    } else {
      database_.execute("DELETE FROM recurrence_occurrences WHERE id = ? AND access_scope_id = ?",
                        {cycle.occurrenceId, scope_.accessScopeId});
    }
  }

  // A second read records the state actually written, not the receipt's before values.
  const auto restored = readCycleStates(keys);
  std::vector<TaskCycleReceipt> receipts;
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    receipts.push_back({cycles[i].taskId, cycles[i].ruleId, cycles[i].occurrenceId, current[i], restored[i]});
  }
  return receipts;
}

}  // namespace velmo
