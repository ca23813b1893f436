#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/utc_clock.h"
#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// One attachment's file row as the transfers see it, with its synced
// attachment row.
struct TaskAttachmentTransferRecord {
  TaskAttachment attachment;
  std::string managedRelativePath;
  // `deleted` whenever the attachment row is deleted, else the stored state.
  TaskAttachmentDeviceState deviceState = TaskAttachmentDeviceState::notLocal;
  std::optional<TaskAttachmentTransferErrorCode> errorCode;
  bool operator==(const TaskAttachmentTransferRecord&) const = default;
};
using TaskAttachmentTransferRecords = std::vector<TaskAttachmentTransferRecord>;

// The transfer state of the open user's attachment files in
// `attachment_files`: plain synchronous code on the storage thread. Every
// statement is confined to the user's rows; each state change is one
// transaction.
class AttachmentTransferRows {
 public:
  AttachmentTransferRows(LocalDatabase& database, std::string userId, UtcClock clock)
      : database_(database), userId_(std::move(userId)), clock_(std::move(clock)) {}

  // Rows waiting for work (to upload, uploading, downloading, deleted), plus
  // the failed uploads when asked.
  TaskAttachmentTransferRecords actionable(bool withFailedUploads) const;
  // The rows waiting for work now and after each commit to either table.
  static Observable<TaskAttachmentTransferRecords> watchActionable(LocalDatabase& database, std::string userId);

  std::optional<TaskAttachmentTransferRecord> recordFor(const std::string& attachmentId) const;
  void removeRecord(const std::string& attachmentId);

  void beginUpload(const std::string& attachmentId, const std::string& taskId, std::int64_t totalBytes);
  void beginDownload(const std::string& attachmentId, const std::string& taskId, std::int64_t totalBytes);
  // Back in step with the server, error cleared; nothing without a row.
  void markUploaded(const std::string& attachmentId);
  // The failure and one more recorded failure; nothing without a row.
  void markUploadFailed(const std::string& attachmentId, TaskAttachmentTransferErrorCode code);
  void markDownloadFailed(const std::string& attachmentId, TaskAttachmentTransferErrorCode code);

 private:
  struct StateWrite {
    TaskAttachmentDeviceState state;
    std::optional<std::string> taskId;
    std::optional<std::int64_t> totalBytes;
    bool clearError = false;
    std::optional<TaskAttachmentTransferErrorCode> errorCode;
    bool countFailure = false;
  };
  void writeState(const std::string& attachmentId, const StateWrite& write);
  void markFailed(const std::string& attachmentId, TaskAttachmentDeviceState state,
                  TaskAttachmentTransferErrorCode code);

  LocalDatabase& database_;
  std::string userId_;
  UtcClock clock_;
};

}  // namespace velmo
