#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/attachment_transfers/managed_files.h"
#include "velmo/base/utc_clock.h"
#include "velmo/tasks/requests/task_sync_requests.h"

namespace velmo {

// The MIME type of an accepted extension (lower or upper case), none otherwise.
std::optional<std::string_view> attachmentMimeTypeForExtension(std::string_view extension);

struct TaskAttachmentRejection {
  std::string fileName;
  std::string reason;
  bool operator==(const TaskAttachmentRejection&) const = default;
};

// What a pick gave: drafts to save with the task, and the files refused.
struct TaskAttachmentSelection {
  std::vector<TaskAttachmentDraft> drafts;
  std::vector<TaskAttachmentRejection> rejections;
  // "2 files added. 1 could not be added: a.exe (unsupported file type)."; none without rejections.
  std::optional<std::string> summary() const;
};

struct AttachmentPreparationContext {
  std::shared_ptr<ManagedAttachmentFiles> files;
  std::string userId;
  std::string accessScopeId;
  UtcClock clock;
  std::function<std::string(Instant)> newId;  // a time-ordered UUID
};

// Checks picked files against the attachment rules and copies each accepted
// one into managed storage, hashing it on the way (one pass, never whole in
// memory). Blocking: run it on the file thread. A file that grows past the
// limit while it is copied is refused like a larger one; an empty file is
// refused with "the file is empty".
TaskAttachmentSelection prepareAttachments(const std::vector<std::filesystem::path>& picked,
                                           const std::vector<TaskAttachment>& existing, const std::string& taskId,
                                           const AttachmentPreparationContext& context);

}  // namespace velmo
