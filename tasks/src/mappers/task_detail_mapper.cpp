/*
 * Works out a task's title and notes after a detail edit and packs them, with the update time,
 * into a tasks row change.
 */
#include "velmo/tasks/mappers/task_detail_mapper.h"

#include "velmo/tasks/domain/white_space.h"

namespace velmo {
namespace {

struct NotesAfterPatch {
  // Held by reference, so the visitor must not outlive the stored notes; mapTaskDetailUpdate uses
  // it at once.
  const std::optional<std::string>& storedNotes;
  std::optional<std::string> operator()(const TaskFieldUnchanged&) const { return storedNotes; }
  std::optional<std::string> operator()(const TaskFieldClear&) const { return std::nullopt; }
  std::optional<std::string> operator()(const TaskFieldSet<std::string>& set) const { return set.value; }
};

}  // namespace

TaskDetailColumns mapTaskDetailUpdate(const std::optional<std::string>& storedNotes,
                                      const TaskDetailUpdateRequest& request) {
  // The title is trimmed of white space, while set notes are stored exactly as given.
  return {std::string(trimWhiteSpace(request.title)), std::visit(NotesAfterPatch{storedNotes}, request.notes)};
}

TasksCompanion taskDetailCompanion(const TaskDetailColumns& columns, const std::string& updatedAt) {
  TasksCompanion change;
  change.title = columns.title;
  change.notes = columns.notes;
  change.updatedAt = updatedAt;
  return change;
}

}  // namespace velmo
