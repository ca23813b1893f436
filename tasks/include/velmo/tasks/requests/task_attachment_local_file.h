#pragma once

#include <cstdint>
#include <string>

#include "velmo/base/instant.h"
#include "velmo/local_db/enums/storage_enums.h"

namespace velmo {

// A newly picked attachment's file on this device, as the attachment file
// gateway prepared it: a managed copy at
// attachments/<user id>/<task id>/<attachment id>/content.bin, waiting for upload.
// The requests read only the attachment id; the repository stores the rest.
struct TaskAttachmentLocalFile {
  std::string attachmentId;
  std::string relativePath;
  TaskAttachmentDeviceState deviceState = TaskAttachmentDeviceState::pendingUpload;
  std::int64_t bytesHeld = 0;
  std::int64_t totalBytes = 0;
  int retryCount = 0;
  Instant preparedAt;

  bool operator==(const TaskAttachmentLocalFile&) const = default;
};

}  // namespace velmo
