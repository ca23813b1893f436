// Completing and canceling a project with its open tasks, and reopening it.

#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/project_repository.h"
#include "../tasks/task_status_rows.h"

namespace velmo {
namespace {

// A plain open task finished with its project.
TasksCompanion resolvedTask(ProjectOpenTaskResolution resolution, const std::string& nowText) {
  // The finish time goes to completedAt or to canceledAt, following the resolution, and the other
  // one is cleared. Archive, reminder and recurrence links are also cleared.
  const bool complete = resolution == ProjectOpenTaskResolution::complete;
  TasksCompanion change;
  change.status = complete ? TaskStatus::completed : TaskStatus::canceled;
  change.completedAt = complete ? std::optional<std::string>(nowText) : std::nullopt;
  change.canceledAt = complete ? std::nullopt : std::optional<std::string>(nowText);
  change.archivedAt = std::optional<std::string>();
  change.reminderTime = std::optional<std::string>();
  change.recurrenceRuleId = std::optional<std::string>();
  change.recurrenceInstanceOn = std::optional<std::string>();
  change.updatedAt = nowText;
  return change;
}

}  // namespace

// Moves an active project to target and resolves its open tasks in one transaction. One clock
// reading stamps every row, so the project and its tasks share a single finish time.
ProjectUndoReceipt ProjectRepositoryImpl::writeProjectStatus(const std::string& projectId,
                                                             std::optional<ProjectOpenTaskResolution> resolution,
                                                             ProjectStatus target) {
  requireActiveProject(projectId);
  const Instant now = clocks_.utc();
  const std::string nowText = formatStorageTimestamp(now);
  return database_.transaction([&] {
    const auto before = projectSnapshots({projectId});
    const auto open = openTasks(projectId);
    // Example: with 3 open tasks and no resolution, the write fails with "Project has 3 open
    // Tasks…" and nothing changes.
    if (!open.empty() && !resolution) {
      throw TaskFailureException(TaskValidationFailure{"Project has " + std::to_string(open.size()) +
                                                       " open Tasks. Choose to complete or cancel them first."});
    }
    std::vector<TaskRow> plain;
    std::vector<TaskRow> repeating;
    // Tasks with a recurrence rule are stopped as repeating cycles; all other tasks are finished
    // directly. *resolution is only reached when open tasks exist, and the check above ensures a
    // resolution is given in that case.
    for (const auto& row : open) (row.recurrenceRuleId ? repeating : plain).push_back(row);
    std::vector<std::string> plainIds;
    for (const auto& row : plain) plainIds.push_back(row.id);

    ProjectUndoReceipt receipt;
    // The plain-task updates run inside receiptAround, so their field changes are recorded for
    // undo.
    receipt.taskFields = tasks_->receiptAround(plainIds, [&] {
      for (const auto& row : plain) {
        database_.tasks().update(resolvedTask(*resolution, nowText), "id = ? AND access_scope_id = ?",
                                 {row.id, scope_.accessScopeId});
      }
    });
    const auto occurrence = resolution == ProjectOpenTaskResolution::complete ? TaskRecurrenceOccurrenceStatus::completed
                                                                              : TaskRecurrenceOccurrenceStatus::canceled;
    for (const auto& row : repeating) {
      receipt.taskStatuses.cycles.push_back(tasks_->stopRecurringTaskInWrite(now, row, occurrence));
    }
    // The plain tasks are read back after their update, so each status change pairs the finish
    // fields before the update with those after it.
    const auto after = tasks_->taskRowsById(plainIds);
    for (const auto& row : plain) {
      receipt.taskStatuses.changes.push_back(
          TaskStatusChange{row.id, taskFinishFieldsOf(row), taskFinishFieldsOf(after.at(row.id))});
    }

    ProjectsCompanion status;
    status.status = target;
    status.completedAt = target == ProjectStatus::completed ? std::optional<std::string>(nowText) : std::nullopt;
    status.canceledAt = target == ProjectStatus::canceled ? std::optional<std::string>(nowText) : std::nullopt;
    status.updatedAt = nowText;
    // The update repeats the active guard. The project diff then records its status and
    // finish-time changes.
    database_.projects().update(status, "id = ? AND access_scope_id = ? AND status = 'active' AND deleted_at IS NULL",
                                {projectId, scope_.accessScopeId});
    receipt.project = {diffUndoRows(before, projectSnapshots({projectId}))};
    return receipt;
  });
}

Result<ProjectWrite, TaskFailure> ProjectRepositoryImpl::transitionProject(
    const std::string& projectId, std::optional<ProjectOpenTaskResolution> resolution, ProjectStatus target) {
  return runWrite([&] {
    ProjectUndoReceipt receipt = writeProjectStatus(projectId, resolution, target);
    // readProject is used, not the active-only read, because the project is no longer active after
    // the transition.
    auto project = readProject(projectId);
    if (!project) throw StateError("Project " + projectId + " could not be read back.");
    return ProjectWrite{std::move(*project), std::move(receipt)};
  });
}

Result<ProjectWrite, TaskFailure> ProjectRepositoryImpl::completeProjectWithReceipt(
    const std::string& projectId, std::optional<ProjectOpenTaskResolution> resolution) {
  return transitionProject(projectId, resolution, ProjectStatus::completed);
}

Result<ProjectWrite, TaskFailure> ProjectRepositoryImpl::cancelProjectWithReceipt(
    const std::string& projectId, std::optional<ProjectOpenTaskResolution> resolution) {
  return transitionProject(projectId, resolution, ProjectStatus::canceled);
}

Result<ProjectWrite, TaskFailure> ProjectRepositoryImpl::reopenProject(const std::string& projectId) {
  return runWrite([&] {
    auto project = readProject(projectId);
    if (!project || project->isTrashed) throw TaskFailureException(TaskNotFoundFailure{"project", projectId});
    // Reopening a project that is already active writes nothing and returns an empty receipt. A
    // trashed project is treated as not found.
    if (project->status == ProjectStatus::active) return ProjectWrite{std::move(*project), {}};
    const std::string nowText = formatStorageTimestamp(clocks_.utc());
    return database_.transaction([&] {
      const auto before = projectSnapshots({projectId});
      ProjectsCompanion change;
      change.status = ProjectStatus::active;
      change.completedAt = std::optional<std::string>();
      change.canceledAt = std::optional<std::string>();
      change.updatedAt = nowText;
      // Only a finished, untrashed project is updated, and both finish times are cleared. Tasks
      // finished together with the project stay finished.
      database_.projects().update(change, "id = ? AND access_scope_id = ? AND status IN ('completed', 'canceled') "
                                          "AND deleted_at IS NULL",
                                  {projectId, scope_.accessScopeId});
      auto reopened = readProject(projectId);
      return ProjectWrite{std::move(*reopened),
                          ProjectUndoReceipt{.project = {diffUndoRows(before, projectSnapshots({projectId}))}}};
    });
  });
}

}  // namespace velmo
