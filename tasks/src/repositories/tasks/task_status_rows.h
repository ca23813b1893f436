#pragma once

// The finish columns of task and project rows, shared by the status writes
// and their undo.

#include <string>
#include <vector>

#include "velmo/tasks/receipts/task_status_receipt.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {

TaskFinishFields taskFinishFieldsOf(const TaskRow& row);
ProjectFinishFields projectFinishFieldsOf(const ProjectRecord& row);

// Sets exactly status, completed_at, canceled_at, archived_at and updated_at.
TasksCompanion taskFinishCompanion(const TaskFinishFields& fields);
// Sets exactly status, completed_at, canceled_at and updated_at.
ProjectsCompanion projectFinishCompanion(const ProjectFinishFields& fields);

// The occurrence row of a cycle, written at the given time.
RecurrenceOccurrencesCompanion occurrenceRowOf(const LocalTaskScope& scope, const std::string& occurrenceId,
                                               const TaskCycleOccurrence& occurrence, const std::string& writtenAt);

// Writes the same finish to every task of the list with one statement.
void writeTaskFinish(TaskRepositoryImpl& repository, const std::vector<std::string>& taskIds,
                     const TaskFinishFields& fields);

// The rows of the ids in their order, read with one query; the first missing
// id fails with TaskNotFoundFailure("task", id). An id given twice gives its row twice.
std::vector<TaskRow> requireTaskRows(TaskRepositoryImpl& repository, const std::vector<std::string>& ids);

// The task's row in the scope; TaskNotFoundFailure("task", id) when missing.
TaskRow requireTaskRow(TaskRepositoryImpl& repository, const std::string& taskId);

}  // namespace velmo
