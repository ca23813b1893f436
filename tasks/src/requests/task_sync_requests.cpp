/*
 * Turns attachment drafts into one sync request, keeping every attachment in draft order and a
 * local file only for drafts that carry one.
 */
#include "velmo/tasks/requests/task_sync_requests.h"

namespace velmo {

TaskAttachmentSyncRequest taskAttachmentSyncRequestOf(const std::vector<TaskAttachmentDraft>& drafts) {
  TaskAttachmentSyncRequest request;
  for (const auto& draft : drafts) {
    request.attachments.push_back(draft.attachment);
    if (draft.localFile) request.localFiles.push_back(*draft.localFile);
  }
  return request;
}

}  // namespace velmo
