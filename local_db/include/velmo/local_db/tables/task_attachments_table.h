#pragma once

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/local_db/table.h"

namespace velmo {

// One row per file attached to a task, with its state on the server. Removing
// an attachment keeps the row (remote_state deleted, deleted_at set). An
// unknown remote state reads as failed rather than failing the read.
#define VELMO_TASK_ATTACHMENTS_COLUMNS(COLUMN)                                        \
  COLUMN(id, Text, "id", notNull())                                                   \
  COLUMN(accessScopeId, Text, "access_scope_id", notNull().withDefault("'local'"))    \
  COLUMN(userId, Text, "user_id", notNull())                                          \
  COLUMN(taskId, Text, "task_id", notNull())                                          \
  COLUMN(filename, Text, "filename", notNull())                                       \
  COLUMN(mimeType, Text, "mime_type", notNull())                                      \
  COLUMN(byteSize, Integer, "byte_size", notNull())                                   \
  COLUMN(checksumSha256, Text, "checksum_sha256", notNull())                          \
  COLUMN(remoteState, EnumText<TaskAttachmentRemoteState>, "remote_state", notNull()) \
  COLUMN(createdAt, Text, "created_at", notNull())                                    \
  COLUMN(updatedAt, Text, "updated_at", notNull())                                    \
  COLUMN(deletedAt, Text, "deleted_at", nullable())

VELMO_TABLE(TaskAttachmentsTable, TaskAttachmentRow, TaskAttachmentsCompanion, "task_attachments",
            VELMO_TASK_ATTACHMENTS_COLUMNS, "id")

}  // namespace velmo
