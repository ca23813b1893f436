/*
 * Reads and writes this user's attachment_files rows, which track each attachment's transfer state
 * on the device, joined with their task_attachments rows. actionable and watchActionable select
 * the rows that need work: chosen states, or attachments with deleted_at set, which mapRecord
 * reports as deleted. Every state change goes through writeState inside a single transaction. A
 * row is created only by a begin that names the task; otherwise the existing row's state, total
 * bytes, error code and retry count are updated.
 */
#include "velmo/attachment_transfers/transfer_rows.h"

#include <chrono>

#include "velmo/tasks/mappers/task_mapper.h"
#include "velmo/tasks/repositories/task_attachment_file_gateway.h"

namespace velmo {
namespace {

// The file row's columns under names of their own: the attachment row has
// user_id, created_at and updated_at too.
constexpr const char* kRecordSelect =
    "SELECT task_attachments.*, attachment_files.managed_relative_path AS file_path, "
    "attachment_files.device_state AS file_device_state, attachment_files.error_code AS file_error_code "
    "FROM attachment_files JOIN task_attachments ON task_attachments.id = attachment_files.attachment_id "
    "WHERE attachment_files.user_id = ?1 ";

std::string actionableSql(bool withFailedUploads) {
  // Failed uploads are included only on request. The watch leaves them out, so they wait for an
  // explicit resume.
  std::string states = "'staged', 'uploading', 'downloading', 'deleted'";
  if (withFailedUploads) states += ", 'upload_failed'";
  // An attachment with deleted_at set is included whatever its file state.
  return std::string(kRecordSelect) + "AND (attachment_files.device_state IN (" + states +
         ") OR task_attachments.deleted_at IS NOT NULL)";
}

TaskAttachmentTransferRecord mapRecord(LocalDatabase& database, const SqlRow& row) {
  TaskAttachmentTransferRecord record{
      .attachment = mapTaskAttachmentRecord(database.taskAttachments().map(row)),
      .managedRelativePath = row.text("file_path"),
      .deviceState = parse<TaskAttachmentDeviceState>(row.text("file_device_state")),
      .errorCode = parseTaskAttachmentTransferErrorCode(row.optionalText("file_error_code"))};
  // deleted_at overrides the stored state, so dispatch routes the row to a delete.
  if (record.attachment.deletedAt) record.deviceState = TaskAttachmentDeviceState::deleted;
  return record;
}

TaskAttachmentTransferRecords readRecords(LocalDatabase& database, const std::string& sql, const SqlArgs& args) {
  TaskAttachmentTransferRecords records;
  for (const auto& row : database.select(sql, args)) records.push_back(mapRecord(database, row));
  return records;
}

std::int64_t millisecondsOf(Instant instant) {
  // floor rounds pre-epoch instants toward earlier; for example, -1.5 ms becomes -2.
  return std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

}  // namespace

TaskAttachmentTransferRecords AttachmentTransferRows::actionable(bool withFailedUploads) const {
  return readRecords(database_, actionableSql(withFailedUploads), {userId_});
}

Observable<TaskAttachmentTransferRecords> AttachmentTransferRows::watchActionable(LocalDatabase& database,
                                                                                 std::string userId) {
  // The watch ends with the database, which the read may therefore use.
  std::function<TaskAttachmentTransferRecords()> read = [&database, userId = std::move(userId)] {
    // false: the watch leaves failed uploads out.
    return readRecords(database, actionableSql(false), {userId});
  };
  // The read reruns whenever either table changes.
  return database.watchTables({"attachment_files", "task_attachments"}, std::move(read));
}

std::optional<TaskAttachmentTransferRecord> AttachmentTransferRows::recordFor(const std::string& attachmentId) const {
  auto records =
      readRecords(database_, std::string(kRecordSelect) + "AND attachment_files.attachment_id = ?2", {userId_, attachmentId});
  if (records.empty()) return std::nullopt;
  // Only the first matching row is returned.
  return std::move(records.front());
}

void AttachmentTransferRows::removeRecord(const std::string& attachmentId) {
  database_.execute("DELETE FROM attachment_files WHERE attachment_id = ? AND user_id = ?", {attachmentId, userId_});
}

void AttachmentTransferRows::beginUpload(const std::string& attachmentId, const std::string& taskId,
                                         std::int64_t totalBytes) {
  // Starting a transfer clears the error code and keeps retry_count.
  writeState(attachmentId, {.state = TaskAttachmentDeviceState::uploading,
                            .taskId = taskId,
                            .totalBytes = totalBytes,
                            .clearError = true});
}

void AttachmentTransferRows::beginDownload(const std::string& attachmentId, const std::string& taskId,
                                           std::int64_t totalBytes) {
  writeState(attachmentId, {.state = TaskAttachmentDeviceState::downloading,
                            .taskId = taskId,
                            .totalBytes = totalBytes,
                            .clearError = true});
}

void AttachmentTransferRows::markUploaded(const std::string& attachmentId) {
  // No taskId is given, so this never creates a row.
  writeState(attachmentId, {.state = TaskAttachmentDeviceState::local, .clearError = true});
}

void AttachmentTransferRows::markUploadFailed(const std::string& attachmentId, TaskAttachmentTransferErrorCode code) {
  markFailed(attachmentId, TaskAttachmentDeviceState::uploadFailed, code);
}

void AttachmentTransferRows::markDownloadFailed(const std::string& attachmentId,
                                                TaskAttachmentTransferErrorCode code) {
  markFailed(attachmentId, TaskAttachmentDeviceState::downloadFailed, code);
}

void AttachmentTransferRows::markFailed(const std::string& attachmentId, TaskAttachmentDeviceState state,
                                        TaskAttachmentTransferErrorCode code) {
  // countFailure raises retry_count by one and keeps writeState from creating a row.
  writeState(attachmentId, {.state = state, .errorCode = code, .countFailure = true});
}

void AttachmentTransferRows::writeState(const std::string& attachmentId, const StateWrite& write) {
  const std::int64_t now = millisecondsOf(clock_());
  // With no error code this is SQL NULL.
  const SqlValue errorText =
      write.errorCode ? SqlValue(std::string(storageValue(*write.errorCode))) : SqlValue();
  // The retry_count read and the write that depends on it run inside one transaction.
  database_.transaction([&] {
    const auto existing = database_.select(
        "SELECT retry_count FROM attachment_files WHERE attachment_id = ? AND user_id = ?", {attachmentId, userId_});
    if (existing.empty()) {
      // Only a transfer that knows the task can place a new row, and only at
      // the canonical path of UUID-shaped ids.
      if (!write.taskId || write.countFailure) return;
      const auto path = managedAttachmentRelativePath(attachmentId, *write.taskId, userId_);
      // Ids that name no managed path get no row.
      if (!path) return;
      // A new row starts at 0 bytes transferred and 0 retries, with total_bytes 0 when none is
      // given.
      database_.execute(
          "INSERT INTO attachment_files (attachment_id, user_id, managed_relative_path, device_state, "
          "bytes_transferred, total_bytes, retry_count, error_code, created_at, updated_at) "
          "VALUES (?, ?, ?, ?, 0, ?, 0, ?, ?, ?)",
          {attachmentId, userId_, path->generic_string(), std::string(storageValue(write.state)),
           write.totalBytes.value_or(0), errorText, now, now});
      return;
    }
    // For example, a stored 2 becomes 3 on a failure, and a begin keeps it at 2.
    const std::int64_t retries = existing.front().integer("retry_count") + (write.countFailure ? 1 : 0);
    // COALESCE keeps total_bytes when none is given. error_code becomes NULL when clearError is
    // set and otherwise takes errorText, which is also NULL when the write carries no code.
    database_.execute(
        "UPDATE attachment_files SET device_state = ?, total_bytes = COALESCE(?, total_bytes), "
        "error_code = CASE WHEN ? THEN NULL ELSE ? END, retry_count = ?, updated_at = ? "
        "WHERE attachment_id = ? AND user_id = ?",
        {std::string(storageValue(write.state)), write.totalBytes ? SqlValue(*write.totalBytes) : SqlValue(),
         std::int64_t{write.clearError ? 1 : 0}, errorText, retries, now, attachmentId, userId_});
  });
}

}  // namespace velmo
