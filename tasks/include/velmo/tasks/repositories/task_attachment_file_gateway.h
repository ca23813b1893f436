#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "velmo/base/path_safety.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// The file side of attachments as the repositories see it: removing the
// managed file of an attachment that is deleted for good.
class TaskAttachmentFileGateway {
 public:
  virtual ~TaskAttachmentFileGateway() = default;
  // Removes the attachment's managed file, then its ".partial" file, each only
  // when it exists; a file-system error is thrown.
  virtual void cleanup(const TaskAttachment& attachment) = 0;
};

// "attachments/<user id>/<task id>/<attachment id>/content.bin", or none when
// any id is not a UUID: ids arrive in synced rows, and a crafted one ("..",
// "/") must never name a path outside the managed files.
std::optional<std::filesystem::path> managedAttachmentRelativePath(std::string_view attachmentId,
                                                                   std::string_view taskId,
                                                                   std::string_view userId);

// Managed files under one storage root on this machine.
class LocalTaskAttachmentFileGateway final : public TaskAttachmentFileGateway {
 public:
  explicit LocalTaskAttachmentFileGateway(std::filesystem::path root) : root_(std::move(root)) {}

  // An attachment whose ids do not make a managed path inside the root is
  // refused with an ArgumentError and nothing is touched.
  void cleanup(const TaskAttachment& attachment) override;

 private:
  std::filesystem::path root_;
};

}  // namespace velmo
