/*
 * Locates and deletes an attachment's local files under a managed root. The file lives at
 * attachments/user/task/attachment/content.bin, with a .partial sibling beside it. cleanup checks
 * both paths before removing either one.
 */
#include "velmo/tasks/repositories/task_attachment_file_gateway.h"

#include "velmo/base/errors.h"

namespace velmo {
namespace fs = std::filesystem;

std::optional<fs::path> managedAttachmentRelativePath(std::string_view attachmentId, std::string_view taskId,
                                                      std::string_view userId) {
  // Any id that is not UUID text yields nullopt, so other ids never become path parts.
  if (!isUuidText(attachmentId) || !isUuidText(taskId) || !isUuidText(userId)) return std::nullopt;
  return fs::path("attachments") / userId / taskId / attachmentId / "content.bin";
}

namespace {

void removeIfPresent(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  // A missing file is not an error, so cleanup can run again after an earlier cleanup that removed
  // only some files.
  if (error && error != std::errc::no_such_file_or_directory) throw fs::filesystem_error("remove", path, error);
}

}  // namespace

void LocalTaskAttachmentFileGateway::cleanup(const TaskAttachment& attachment) {
  const auto relative = managedAttachmentRelativePath(attachment.id, attachment.taskId, attachment.userId);
  if (!relative) throw ArgumentError("Attachment " + attachment.id + " has ids that name no managed file.");
  const fs::path file = root_ / *relative;
  fs::path partial = file;
  partial += ".partial";
  // A link inside the managed tree could still lead elsewhere.
  if (!pathStaysInside(root_, file) || !pathStaysInside(root_, partial)) {
    throw ArgumentError("Attachment " + attachment.id + " resolves outside the managed files.");
  }
  // Both paths have already passed the check, so a rejected attachment leaves both files in place.
  removeIfPresent(file);
  removeIfPresent(partial);
}

}  // namespace velmo
