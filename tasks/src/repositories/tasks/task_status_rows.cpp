/*
 * Builds the finish-column snapshots and column-limited update companions that the status writes
 * and their undo exchange, and holds the reads and writes they share. taskFinishFieldsOf and
 * projectFinishFieldsOf copy a row's finish columns into a value, and the companion builders turn
 * such a value back into an update that touches only those columns. writeTaskFinish applies one
 * finish to a whole id list with a single scoped update. requireTaskRows and requireTaskRow read
 * rows and throw a not-found failure for a missing id, so a write body stops before it writes
 * anything for that id.
 */
#include "task_status_rows.h"

#include "id_list.h"
#include "write_failures.h"

namespace velmo {

TaskFinishFields taskFinishFieldsOf(const TaskRow& row) {
  return {row.status, row.completedAt, row.canceledAt, row.archivedAt, row.updatedAt};
}

ProjectFinishFields projectFinishFieldsOf(const ProjectRecord& row) {
  return {row.status, row.completedAt, row.canceledAt, row.updatedAt};
}

TasksCompanion taskFinishCompanion(const TaskFinishFields& fields) {
  TasksCompanion companion;
  companion.status = fields.status;
  companion.completedAt = fields.completedAt;
  companion.canceledAt = fields.canceledAt;
  companion.archivedAt = fields.archivedAt;
  companion.updatedAt = fields.updatedAt;
  return companion;
}

ProjectsCompanion projectFinishCompanion(const ProjectFinishFields& fields) {
  ProjectsCompanion companion;
  companion.status = fields.status;
  companion.completedAt = fields.completedAt;
  companion.canceledAt = fields.canceledAt;
  companion.updatedAt = fields.updatedAt;
  return companion;
}

// Both createdAt and updatedAt take writtenAt, and the scope supplies the access scope and user,
// so the occurrence itself carries only rule, task, day, status and handling time.
RecurrenceOccurrencesCompanion occurrenceRowOf(const LocalTaskScope& scope, const std::string& occurrenceId,
                                               const TaskCycleOccurrence& occurrence, const std::string& writtenAt) {
  return RecurrenceOccurrencesCompanion::insert({
      .id = occurrenceId,
      .accessScopeId = scope.accessScopeId,
      .userId = scope.userId,
      .recurrenceRuleId = occurrence.recurrenceRuleId,
      .taskId = occurrence.taskId,
      .occurrenceOn = occurrence.occurrenceOn,
      .status = occurrence.status,
      .handledAt = occurrence.handledAt,
      .createdAt = writtenAt,
      .updatedAt = writtenAt,
  });
}

void writeTaskFinish(TaskRepositoryImpl& repository, const std::vector<std::string>& taskIds,
                     const TaskFinishFields& fields) {
  // Returns without a statement because an empty IN list would be built otherwise; callers pass
  // empty lists when every task was skipped.
  if (taskIds.empty()) return;
  // The access_scope_id condition keeps the update inside the repository's scope; the whole id
  // list is bound as one argument to the kInIdList clause.
  repository.database().tasks().update(taskFinishCompanion(fields), std::string("access_scope_id = ? AND id") + kInIdList,
                                       {repository.scope().accessScopeId, idListArgument(taskIds)});
}

std::vector<TaskRow> requireTaskRows(TaskRepositoryImpl& repository, const std::vector<std::string>& ids) {
  // The map read loses the input order, so the loop below rebuilds it from ids.
  auto byId = repository.taskRowsById(ids);
  std::vector<TaskRow> rows;
  rows.reserve(ids.size());
  for (const auto& id : ids) {
    auto found = byId.find(id);
    // failNotFound never returns, so found->second is reached only for an id that was read.
    if (found == byId.end()) failNotFound("task", id);
    rows.push_back(found->second);
  }
  return rows;
}

TaskRow requireTaskRow(TaskRepositoryImpl& repository, const std::string& taskId) {
  auto row = repository.readTaskRow(taskId);
  if (!row) failNotFound("task", taskId);
  return std::move(*row);
}

}  // namespace velmo
