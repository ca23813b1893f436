#pragma once

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/table.h"

namespace velmo {

// This device's copy of an attachment's file and the state of its transfer.
// Device-only (never replicated). Unlike the other tables its times are
// integer milliseconds since the Unix epoch. error_code is plain text, read
// through parseTaskAttachmentTransferErrorCode.
#define VELMO_ATTACHMENT_FILES_COLUMNS(COLUMN)                                                                   \
  COLUMN(attachmentId, Text, "attachment_id", notNull().withAddedConstraint("REFERENCES task_attachments (id)")) \
  COLUMN(userId, Text, "user_id", notNull())                                                                     \
  COLUMN(managedRelativePath, Text, "managed_relative_path", notNull())                                          \
  COLUMN(sourcePath, Text, "source_path", nullable())                                                            \
  COLUMN(deviceState, EnumText<TaskAttachmentDeviceState>, "device_state", notNull())                            \
  COLUMN(bytesTransferred, Integer, "bytes_transferred", notNull().withDefault("0"))                             \
  COLUMN(totalBytes, Integer, "total_bytes", notNull())                                                          \
  COLUMN(retryCount, Integer, "retry_count", notNull().withDefault("0"))                                         \
  COLUMN(uploadUrl, Text, "upload_url", nullable())                                                              \
  COLUMN(uploadUrlExpiresAt, Integer, "upload_url_expires_at", nullable())                                       \
  COLUMN(errorCode, Text, "error_code", nullable())                                                              \
  COLUMN(createdAt, Integer, "created_at", notNull())                                                            \
  COLUMN(updatedAt, Integer, "updated_at", notNull())

VELMO_TABLE(AttachmentFilesTable, AttachmentFile, AttachmentFilesCompanion, "attachment_files",
            VELMO_ATTACHMENT_FILES_COLUMNS, "attachment_id")

}  // namespace velmo
