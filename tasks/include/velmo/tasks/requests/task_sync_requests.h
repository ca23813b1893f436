#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/tasks/models/task.h"
#include "velmo/tasks/requests/task_attachment_local_file.h"

namespace velmo {

// One line of a checklist as it must be afterwards: no id for a new line, an
// id to update that line.
struct TaskChecklistUpsertItem {
  std::optional<std::string> id;
  std::string title;
  bool isCompleted = false;
  bool operator==(const TaskChecklistUpsertItem&) const = default;
};

// A task's whole checklist, in display order; stored lines left out are removed.
struct TaskChecklistSyncRequest {
  std::vector<TaskChecklistUpsertItem> items;
  bool operator==(const TaskChecklistSyncRequest&) const = default;
};

// A task's whole set of attachments afterwards, with the device files of the
// new ones (each naming its attachment).
struct TaskAttachmentSyncRequest {
  std::vector<TaskAttachment> attachments;
  std::vector<TaskAttachmentLocalFile> localFiles;
  bool operator==(const TaskAttachmentSyncRequest&) const = default;
};

// The editor's form of one attachment; a file picked on this device has its local file.
struct TaskAttachmentDraft {
  TaskAttachment attachment;
  std::optional<TaskAttachmentLocalFile> localFile;
  bool operator==(const TaskAttachmentDraft&) const = default;
};

// Every attachment and every present local file, in order.
TaskAttachmentSyncRequest taskAttachmentSyncRequestOf(const std::vector<TaskAttachmentDraft>& drafts);

}  // namespace velmo
