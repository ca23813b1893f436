#include "velmo/tasks/repositories/task_attachment_file_gateway.h"

#include <algorithm>
#include <cctype>

#include "velmo/base/errors.h"

namespace velmo {
namespace fs = std::filesystem;

bool isUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::optional<fs::path> managedAttachmentRelativePath(std::string_view attachmentId, std::string_view taskId,
                                                      std::string_view userId) {
  if (!isUuidText(attachmentId) || !isUuidText(taskId) || !isUuidText(userId)) return std::nullopt;
  return fs::path("attachments") / userId / taskId / attachmentId / "content.bin";
}

namespace {

// True when the path, resolved as far as it exists, stays below the root.
bool staysInside(const fs::path& root, const fs::path& path) {
  const fs::path base = fs::weakly_canonical(root);
  const fs::path resolved = fs::weakly_canonical(path);
  const auto [rootEnd, pathAt] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
  return rootEnd == base.end();
}

void removeIfPresent(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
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
  if (!staysInside(root_, file) || !staysInside(root_, partial)) {
    throw ArgumentError("Attachment " + attachment.id + " resolves outside the managed files.");
  }
  removeIfPresent(file);
  removeIfPresent(partial);
}

}  // namespace velmo
