// Deleting tasks moves them to Recently Deleted as one trash group; their
// tags, checklist, attachments and rule rows stay as they are.

#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "velmo/tasks/repositories/trash_rows.h"
#include "write_failures.h"

namespace velmo {

Result<TrashGroupReceipt, TaskFailure> TaskRepositoryImpl::deleteTasks(const std::vector<std::string>& ids) {
  const auto distinct = distinctIds(ids);
  if (distinct.empty()) return TrashGroupReceipt{};
  return runWrite([&] { return deleteTasksInWrite(distinct); });
}

TrashGroupReceipt TaskRepositoryImpl::deleteTasksInWrite(const std::vector<std::string>& ids) {
  const Instant now = utcNow();
  const std::string deletedAt = formatStorageTimestamp(now);
  const std::string groupId = newAppId(now);
  return database_.transaction([&] {
    const auto rows = taskRowsById(ids);
    for (const auto& id : ids) {
      if (!rows.contains(id)) failNotFound("task", id);
    }
    trashTableFor(TrashItemKind::task).stamp(database_, scope_, ids, deletedAt, groupId, deletedAt);
    return TrashGroupReceipt{groupId, readTrashGroupItems(database_, scope_, groupId)};
  });
}

}  // namespace velmo
