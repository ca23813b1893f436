// Duplicating a task: a creation below the source, in its home list and, when
// the source stands in Today's order, in Today as well.

#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "velmo/tasks/repositories/trash_rows.h"
#include "write_failures.h"

namespace velmo {
namespace {

// The source is the anchor in its project and section, else its area, else the Inbox; a task with
// neither project nor area is copied into the Inbox.
TaskCreatePlacement placementBelow(const Task& source) {
  const std::optional<std::string> anchor = source.id;
  if (source.projectId) return TaskCreateProjectPlacement{*source.projectId, source.sectionId, anchor};
  if (source.areaId) return TaskCreateAreaPlacement{*source.areaId, anchor};
  return TaskCreateInboxPlacement{anchor};
}

TaskRepositoryCreateRequest copyRequest(const Task& source) {
  TaskRepositoryCreateRequest copy;
  copy.title = source.title;
  // Blank notes are no notes: a copy must not fail on what its source holds.
  if (source.notes && !isBlank(*source.notes)) copy.notes = source.notes;
  copy.placement = placementBelow(source);
  copy.tags = source.tags;
  copy.when = source.when;
  copy.deadline = source.deadline;
  // Items carry only title and completion; the request sets no reminder, repeat or attachments.
  for (const auto& item : source.checklistItems) copy.checklistItems.push_back({item.title, item.isCompleted});
  return copy;
}

}  // namespace

Result<TaskCreateReceipt, TaskFailure> TaskRepositoryImpl::duplicateTaskWithReceipt(const std::string& taskId) {
  return runWrite([&] {
    return database_.transaction([&] {
      const auto sourceRow = readTaskRow(taskId);
      // A trashed source counts as missing.
      if (!sourceRow || sourceRow->deletedAt) failNotFound("task", taskId);
      const Task source = hydrateTasks({*sourceRow}).front();
      // The copy is created in the same transaction as the Today placement below, so both happen
      // or neither does.
      const std::string copyId = createTasks({copyRequest(source)}).tasks.front().id;

      // Only a source with a Today key puts its copy into Today's order.
      if (sourceRow->todaySortKey) persistTodayInsertionOrder(copyId, taskId);

      const auto copyRow = readTaskRow(copyId);
      if (!copyRow) failNotFound("task", copyId);
      return TaskCreateReceipt{hydrateTasks({*copyRow}),
                               {{TrashItemKind::task, copyId, std::nullopt, taskRowFingerprint(*copyRow)}}};
    });
  });
}

// The copy goes right after its source in Today's order, or at the end if the source is not found
// there; only the copy's Today key is written.
void TaskRepositoryImpl::persistTodayInsertionOrder(const std::string& copyId, const std::string& sourceId) {
  const TaskCreatePlacement today = TaskCreateSystemListPlacement{SystemTaskListId::today, std::nullopt};
  auto order = placementListIds(today, {copyId});
  const auto source = std::find(order.begin(), order.end(), sourceId);
  order.insert(source == order.end() ? order.end() : source + 1, copyId);
  persistSortKeysInTransaction(TaskOrderColumn::todaySortKey, {copyId}, formatStorageTimestamp(utcNow()), order);
}

}  // namespace velmo
