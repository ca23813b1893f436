#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// Lengths of file names count user-perceived characters (grapheme clusters).
inline constexpr std::size_t kTaskAttachmentFilenameLimit = 255;

// The name a picked file is stored under: control characters become blanks,
// path separators "_", white space runs one blank, trimmed; empty becomes
// "attachment"; then shortened to the limit.
std::string normalizeTaskAttachmentFilename(std::string_view name);

// At most `limit` characters. A longer name keeps its extension and loses its
// middle to "…"; without an extension (or with one too long to leave room) it
// loses its end. Throws ArgumentError when limit is 0.
std::string truncateTaskAttachmentFilename(std::string_view name, std::size_t limit);

struct TaskAttachmentRules {
  static constexpr std::size_t maxAttachmentsPerTask = 10;
  static constexpr std::int64_t maxByteSize = 25 * 1024 * 1024;

  // Case-insensitive; the first "." is dropped, so ".PNG" and "png" agree.
  static bool isImageExtension(std::string_view extension);
  // Whether a task may carry a file with this extension (given without its
  // "."), case-insensitive. The image extensions are among them.
  static bool isAcceptedExtension(std::string_view extension);
};

// One attachment as the attachment lists show it, with its task and the state
// of its file on this device.
struct TaskAttachmentItem {
  TaskAttachment attachment;
  std::string taskId;
  std::string taskTitle;
  bool isTaskCompleted = false;
  TaskAttachmentDeviceState deviceState = TaskAttachmentDeviceState::notLocal;
  std::optional<TaskAttachmentTransferErrorCode> errorCode;

  // The file is on this device, or being sent from it.
  bool hasLocalFile() const;
  // By MIME type, else by the file name's extension.
  bool isImage() const;

  bool operator==(const TaskAttachmentItem&) const = default;
};

}  // namespace velmo
