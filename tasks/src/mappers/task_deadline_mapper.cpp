/*
 * Maps a deadline change to deadline_on text and wraps it, with the update time, in the row change
 * for a task or a project.
 */
#include "velmo/tasks/mappers/task_deadline_mapper.h"

#include "velmo/base/errors.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

TaskDeadlineColumns mapTaskDeadlinePatch(const TaskFieldPatch<CalendarDay>& patch) {
  // An unchanged patch is refused here: a deadline update must set or clear.
  if (std::holds_alternative<TaskFieldUnchanged>(patch))
    throw StateError(std::string(kDeadlineUpdateNeedsValueMessage));
  if (const auto* day = patchedValue(patch)) return {formatDateOnly(*day)};
  // When the patch yields no day, deadlineOn has no text.
  return {};
}

TasksCompanion taskDeadlineCompanion(const TaskDeadlineColumns& columns, const std::string& updatedAt) {
  TasksCompanion change;
  change.deadlineOn = columns.deadlineOn;
  change.updatedAt = updatedAt;
  return change;
}

ProjectsCompanion projectDeadlineCompanion(const std::optional<CalendarDay>& deadline, const std::string& updatedAt) {
  ProjectsCompanion change;
  // No deadline writes no date text.
  change.deadlineOn = deadline ? std::optional(formatDateOnly(*deadline)) : std::nullopt;
  change.updatedAt = updatedAt;
  return change;
}

}  // namespace velmo
