/*
 * Streams the attachments of live tasks in the current scope, newest first. Each item is joined
 * with its task's title and status and with any local file record. mapItem turns one joined row
 * into an item. watchAttachments hands the query and a reader built from mapItem to
 * streams_.watchQuery.
 */
#include "velmo/tasks/repositories/attachments_repository.h"

#include "velmo/tasks/mappers/task_mapper.h"

namespace velmo {
namespace {

// An attachment is left out when it is deleted or when its task is trashed or deleted. The left
// join keeps attachments that have no file row; their file columns are then null.
constexpr const char* kAttachmentsInUse =
    "SELECT task_attachments.*, tasks.title AS task_title, tasks.status AS task_status, "
    "attachment_files.attachment_id AS file_attachment_id, attachment_files.device_state AS file_device_state, "
    "attachment_files.error_code AS file_error_code "
    "FROM task_attachments JOIN tasks ON tasks.id = task_attachments.task_id "
    "LEFT JOIN attachment_files ON attachment_files.attachment_id = task_attachments.id "
    "WHERE task_attachments.access_scope_id = ? AND task_attachments.deleted_at IS NULL "
    "AND tasks.trash_group_id IS NULL AND tasks.deleted_at IS NULL "
    "ORDER BY task_attachments.created_at COLLATE velmo_timestamp DESC";

// With no file row or no stored device state, the item counts as notLocal. A task counts as
// completed only when its status text is "completed".
TaskAttachmentItem mapItem(LocalDatabase& database, const SqlRow& row) {
  const bool hasFile = row.optionalText("file_attachment_id").has_value();
  const auto deviceState = row.optionalText("file_device_state");
  TaskAttachmentItem item{.attachment = mapTaskAttachmentRecord(database.taskAttachments().map(row)),
                          .taskTitle = row.text("task_title"),
                          .isTaskCompleted = row.optionalText("task_status") == "completed",
                          .deviceState = hasFile && deviceState ? parse<TaskAttachmentDeviceState>(*deviceState)
                                                                : TaskAttachmentDeviceState::notLocal,
                          .errorCode = parseTaskAttachmentTransferErrorCode(row.optionalText("file_error_code"))};
  item.taskId = item.attachment.taskId;
  return item;
}

}  // namespace

Observable<std::vector<TaskAttachmentItem>> AttachmentsRepositoryImpl::watchAttachments() {
  const SqlArgs args{scope_.accessScopeId};
  // args is captured by copy so that the reader keeps working after this call returns.
  std::function<std::vector<TaskAttachmentItem>()> read = [this, args] {
    std::vector<TaskAttachmentItem> items;
    for (const auto& row : database_.select(kAttachmentsInUse, args)) items.push_back(mapItem(database_, row));
    return items;
  };
  return streams_.watchQuery(kAttachmentsInUse, std::move(read));
}

std::unique_ptr<AttachmentsRepositoryImpl> createLocalAttachmentsRepository(LocalDatabase& database,
                                                                            LocalTaskScope scope) {
  return std::make_unique<AttachmentsRepositoryImpl>(database, std::move(scope));
}

}  // namespace velmo
