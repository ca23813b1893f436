// Completing, canceling and reopening tasks, and the Logbook's two
// corrections of a finished task. A repeating task is never finished here: it
// moves on to its next cycle instead.

#include <set>
#include <unordered_map>

#include "id_list.h"
#include "task_status_rows.h"
#include "write_failures.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

// Shared by both Logbook corrections when they are given an active task.
constexpr std::string_view kOnlyFinishedHaveFinishTime = "Only completed or canceled Tasks have a finish time.";

// What completing or canceling asks of each task.
struct FinishKind {
  TaskStatus status;
  TaskRecurrenceOccurrenceStatus occurrence;
  // Used only for a task that is neither active nor already in the target status.
  const char* refusal;  // for a task finished the other way
};

constexpr FinishKind kComplete{TaskStatus::completed, TaskRecurrenceOccurrenceStatus::completed,
                               "Only active Tasks can be completed."};
constexpr FinishKind kCancel{TaskStatus::canceled, TaskRecurrenceOccurrenceStatus::canceled,
                             "Only active Tasks can be canceled."};

// Only the column matching the status receives at; the other finish time and archivedAt are
// cleared. For example, finishedAs(canceled, "T1", "T2") gives {canceled, null, "T1", null, "T2"}.
TaskFinishFields finishedAs(TaskStatus status, const std::optional<std::string>& at, const std::string& nowText) {
  return {status, status == TaskStatus::completed ? at : std::nullopt,
          status == TaskStatus::canceled ? at : std::nullopt, std::nullopt, nowText};
}

// Clears completed, canceled and archived times together, so a reopened task carries no finish
// data.
TaskFinishFields reopened(const std::string& nowText) { return {TaskStatus::active, {}, {}, {}, nowText}; }

// Plain tasks are checked in list order and written together with one
// statement; repeating tasks each move on to their next cycle.
TaskStatusReceipt finishTasksInWrite(TaskRepositoryImpl& repository, const std::vector<std::string>& taskIds,
                                     const FinishKind& kind) {
  // completeTasksInWrite hands its ids through unchanged, so duplicates are removed here before
  // rows are read.
  const auto ids = TaskRepositoryImpl::distinctIds(taskIds);
  // One instant serves the whole batch: the plain tasks' finish time, their updated time and the
  // cycle advance all share it.
  const Instant now = repository.utcNow();
  const std::string nowText = formatStorageTimestamp(now);
  const TaskFinishFields after = finishedAs(kind.status, nowText, nowText);
  return repository.database().transaction([&] {
    TaskStatusReceipt receipt;
    std::vector<std::string> plainIds;
    std::vector<TaskRow> repeating;
    // A missing id throws before any write, so the transaction writes nothing for the batch.
    for (TaskRow& row : requireTaskRows(repository, ids)) {
      // A task already in the target status is skipped and adds no change to the receipt.
      if (row.status == kind.status) continue;
      // Every row is checked before the write below, so one task finished the other way refuses
      // the whole batch with nothing written.
      if (row.status != TaskStatus::active) throw TaskStatusTransitionException(kind.refusal);
      // Repeating tasks are held back from the plain write and moved on to their next cycle
      // instead.
      if (row.recurrenceRuleId) {
        repeating.push_back(std::move(row));
        continue;
      }
      plainIds.push_back(row.id);
      // The before and after snapshots let the receipt undo the finish; no project change is
      // recorded, as finishing leaves projects alone.
      receipt.changes.push_back({row.id, taskFinishFieldsOf(row), after, std::nullopt});
    }
    writeTaskFinish(repository, plainIds, after);
    // Repeating tasks get the same instant, and the occurrence status matching the finish kind.
    receipt.cycles = repository.advanceRecurringTasksInWrite(now, repeating, kind.occurrence);
    return receipt;
  });
}

// The finished projects among the given ids that a reopen may make active.
std::unordered_map<std::string, ProjectRecord> finishedProjects(TaskRepositoryImpl& repository,
                                                                const std::vector<TaskRow>& rows) {
  std::vector<std::string> projectIds;
  for (const auto& row : rows) {
    // Only finished tasks with a project can reopen that project.
    if (row.projectId && row.status != TaskStatus::active) projectIds.push_back(*row.projectId);
  }
  std::unordered_map<std::string, ProjectRecord> projects;
  if (projectIds.empty()) return projects;
  // The query keeps only completed or canceled, undeleted projects of this scope, so a project
  // that is active or deleted is absent from the map and left untouched.
  for (auto& project : repository.database().projects().select(
           std::string("WHERE access_scope_id = ? AND status IN ('completed', 'canceled') AND deleted_at IS NULL "
                       "AND id") + kInIdList,
           {repository.scope().accessScopeId, idListArgument(TaskRepositoryImpl::distinctIds(projectIds))})) {
    projects.emplace(project.id, std::move(project));
  }
  return projects;
}

TaskStatusReceipt finishReceipt(const std::string& id, const TaskFinishFields& before, const TaskFinishFields& after) {
  // An unchanged finish yields an empty receipt, leaving nothing to undo.
  if (before.sameFinish(after)) return {};
  return TaskStatusReceipt{{{id, before, after, std::nullopt}}, {}};
}

}  // namespace

TaskStatusReceipt TaskRepositoryImpl::completeTasksInWrite(const std::vector<std::string>& taskIds) {
  return finishTasksInWrite(*this, taskIds, kComplete);
}

Result<TaskStatusReceipt, TaskFailure> TaskRepositoryImpl::completeTasks(const std::vector<std::string>& taskIds) {
  const auto ids = distinctIds(taskIds);
  // An empty list after removing duplicates returns an empty receipt without opening a write.
  if (ids.empty()) return TaskStatusReceipt{};
  return runWrite([&] { return completeTasksInWrite(ids); });
}

Result<TaskStatusReceipt, TaskFailure> TaskRepositoryImpl::cancelTasks(const std::vector<std::string>& taskIds) {
  const auto ids = distinctIds(taskIds);
  if (ids.empty()) return TaskStatusReceipt{};
  return runWrite([&] { return finishTasksInWrite(*this, ids, kCancel); });
}

Result<TaskStatusReceipt, TaskFailure> TaskRepositoryImpl::reopenTasks(const std::vector<std::string>& taskIds) {
  const auto ids = distinctIds(taskIds);
  if (ids.empty()) return TaskStatusReceipt{};
  return runWrite([&] {
    const std::string nowText = formatStorageTimestamp(utcNow());
    const TaskFinishFields after = reopened(nowText);
    return database_.transaction([&] {
      // All rows are read before the loop, so a missing id fails before any project or task is
      // written.
      const auto rows = requireTaskRows(*this, ids);
      // The map holds each project's row as it was before reopening, which becomes the before
      // snapshot of its change.
      auto projects = finishedProjects(*this, rows);
      TaskStatusReceipt receipt;
      std::vector<std::string> reopenedIds;
      for (const TaskRow& row : rows) {
        if (row.status == TaskStatus::active) continue;
        TaskStatusChange change{row.id, taskFinishFieldsOf(row), after, std::nullopt};
        // The first task of a finished project reopens it; the next find it active.
        if (auto project = row.projectId ? projects.find(*row.projectId) : projects.end(); project != projects.end()) {
          const ProjectFinishFields projectAfter{ProjectStatus::active, {}, {}, nowText};
          database_.projects().update(projectFinishCompanion(projectAfter), "id = ? AND access_scope_id = ?",
                                      {project->first, scope_.accessScopeId});
          change.project = ProjectFinishChange{project->first, projectFinishFieldsOf(project->second), projectAfter};
          projects.erase(project);
        }
        reopenedIds.push_back(row.id);
        receipt.changes.push_back(std::move(change));
      }
      // The tasks are written with one statement after their projects have been reopened.
      writeTaskFinish(*this, reopenedIds, after);
      return receipt;
    });
  });
}

Result<TaskStatusReceipt, TaskFailure> TaskRepositoryImpl::switchFinishedTaskStatus(TaskStatus target,
                                                                                  const std::string& taskId) {
  return runWrite([&] {
    // Checked before the transaction opens, as it depends only on the argument.
    if (target == TaskStatus::active) failValidation("A finished Task is either completed or canceled.");
    return database_.transaction([&] {
      const TaskRow row = requireTaskRow(*this, taskId);
      if (row.status == TaskStatus::active) failValidation(std::string(kOnlyFinishedHaveFinishTime));
      // A task already in the target status gives an empty receipt and no write.
      if (row.status == target) return TaskStatusReceipt{};
      // The existing finish time moves to the other column; a task completed at T and switched to
      // canceled ends with canceledAt T and no completedAt.
      const auto finishedAt = row.status == TaskStatus::completed ? row.completedAt : row.canceledAt;
      writeTaskFinish(*this, {taskId}, finishedAs(target, finishedAt, formatStorageTimestamp(utcNow())));
      // The row is read again after the write, so the after snapshot shows what was stored.
      return finishReceipt(taskId, taskFinishFieldsOf(row), taskFinishFieldsOf(requireTaskRow(*this, taskId)));
    });
  });
}

Result<TaskStatusReceipt, TaskFailure> TaskRepositoryImpl::setFinishedTaskFinishedAt(Instant finishedAt,
                                                                                   const std::string& taskId) {
  return runWrite([&] {
    return database_.transaction([&] {
      const TaskRow row = requireTaskRow(*this, taskId);
      if (row.status == TaskStatus::active) failValidation(std::string(kOnlyFinishedHaveFinishTime));
      // A task is never finished in the future.
      const Instant now = utcNow();
      const std::string nowText = formatStorageTimestamp(now);
      // The status stays as it was and only its finish time changes; a time one hour after now is
      // stored as now.
      writeTaskFinish(*this, {taskId}, finishedAs(row.status, formatStorageTimestamp(std::min(finishedAt, now)), nowText));
      return finishReceipt(taskId, taskFinishFieldsOf(row), taskFinishFieldsOf(requireTaskRow(*this, taskId)));
    });
  });
}

}  // namespace velmo
