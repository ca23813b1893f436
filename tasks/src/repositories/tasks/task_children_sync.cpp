// Bringing a task's checklist, tag links and attachments to a desired list
// inside the caller's write. Children that leave the list are soft-deleted.

#include <set>
#include <unordered_map>

#include "velmo/tasks/domain/lower_case.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "checklist_sort_key.h"
#include "id_list.h"

namespace velmo {
namespace {

// Milliseconds since the epoch, the unit used for the attachment_files timestamps below.
std::int64_t epochMillis(Instant instant) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

// Never returns: it wraps the failure in a TaskFailureException and throws it.
[[noreturn]] void refuse(TaskFailure failure) { throw TaskFailureException(std::move(failure)); }

}  // namespace

// Live items are keyed by id so that existing completion times can be looked up. Items whose ids
// the request no longer names are soft-deleted first. Then each requested item is inserted when it
// has no id or updated when it has one, and it takes a sort key from its position.
void TaskRepositoryImpl::syncTaskChecklistItems(Instant, const std::string& nowText,
                                                const TaskChecklistSyncRequest& request, const std::string& taskId,
                                                const std::string& taskSortKey) {
  auto& items = database_.taskChecklistItems();
  std::unordered_map<std::string, TaskChecklistItem> live;
  for (auto& row : items.select("WHERE access_scope_id = ? AND task_id = ? AND deleted_at IS NULL",
                                {scope_.accessScopeId, taskId})) {
    live.emplace(row.id, std::move(row));
  }
  std::set<std::string> kept;
  for (const auto& item : request.items) {
    // Items without an id are new, so they can't keep any existing row from being deleted.
    if (item.id) kept.insert(*item.id);
  }
  for (const auto& [id, row] : live) {
    if (kept.contains(id)) continue;
    TaskChecklistItemsCompanion removal;
    removal.deletedAt = std::optional<std::string>(nowText);
    removal.updatedAt = nowText;
    // Removal only sets deleted_at and updated_at; the row itself stays in the table.
    items.update(removal, "id = ? AND access_scope_id = ? AND task_id = ?", {id, scope_.accessScopeId, taskId});
  }

  const std::size_t count = request.items.size();
  for (std::size_t j = 0; j < count; ++j) {
    const auto& item = request.items[j];
    std::optional<std::string> completedAt;
    // An unticked item gets no completion time, and writing that on update clears any earlier
    // completedAt.
    if (item.isCompleted) {
      const auto existing = item.id ? live.find(*item.id) : live.end();
      // Ticked before: keep the first completion time across saves.
      completedAt = existing != live.end() && existing->second.completedAt ? existing->second.completedAt : nowText;
    }
    // count - j gives descending ranks from the task's own sort key: with three items, positions
    // 0, 1 and 2 pass 3, 2 and 1.
    const std::string sortKey = checklistSortKey(taskSortKey, count - j);
    if (!item.id) {
      items.insert(TaskChecklistItemsCompanion::insert({
          .id = newAppId(utcNow()),
          .accessScopeId = scope_.accessScopeId,
          .userId = scope_.userId,
          .taskId = taskId,
          .title = item.title,
          .completedAt = completedAt,
          .sortKey = sortKey,
          .createdAt = nowText,
          .updatedAt = nowText,
          .deletedAt = std::optional<std::string>(),
      }));
      continue;
    }
    TaskChecklistItemsCompanion change;
    change.title = item.title;
    change.completedAt = completedAt;
    change.sortKey = sortKey;
    change.updatedAt = nowText;
    // The where pins task_id, so an id that is not a row of this task matches nothing. Such an
    // item is neither created nor taken from another task.
    items.update(change, "id = ? AND access_scope_id = ? AND task_id = ?", {*item.id, scope_.accessScopeId, taskId});
  }
}

void TaskRepositoryImpl::syncTaskTags(Instant, const std::string& nowText, const std::vector<std::string>& tagNames,
                                      const std::string& taskId) {
  // The same path as the batch tag update, with a one-task list.
  syncTagLinks({taskId}, ensureTagIds(tagNames, nowText), nowText);
}

std::vector<std::string> TaskRepositoryImpl::ensureTagIds(const std::vector<std::string>& tagNames,
                                                          const std::string& nowText) {
  // Names as the user typed them, trimmed, each case-insensitively once.
  std::vector<std::string> tagIds;
  std::set<std::string> seen;
  for (const auto& name : tagNames) {
    const std::string trimmed(trimWhiteSpace(name));
    // seen holds folded names, so "Work" followed by " work " yields one tag, spelled as it was
    // first given.
    if (trimmed.empty() || !seen.insert(caseFolded(trimmed)).second) continue;
    tagIds.push_back(ensureTagId(trimmed, nowText));
  }
  return tagIds;
}

void TaskRepositoryImpl::syncTagLinks(const std::vector<std::string>& taskIds, const std::vector<std::string>& tagIds,
                                      const std::string& nowText) {
  // With no tasks there is nothing to read or unlink.
  if (taskIds.empty()) return;
  auto& links = database_.taskTags();
  // The pairs are read before the removal below, so a link that stays wanted is not made again.
  std::set<std::pair<std::string, std::string>> live;
  for (const auto& link : links.select(std::string("WHERE deleted_at IS NULL AND task_id") + kInIdList,
                                       {idListArgument(taskIds)})) {
    live.emplace(link.taskId, link.tagId);
  }
  TaskTagsCompanion removal;
  removal.deletedAt = std::optional<std::string>(nowText);
  removal.updatedAt = nowText;
  // One update soft-deletes every live link of these tasks whose tag is not in the wanted list.
  links.update(removal, std::string("deleted_at IS NULL AND task_id") + kInIdList + " AND tag_id NOT" + kInIdList,
               {idListArgument(taskIds), idListArgument(tagIds)});
  // Every task gets every wanted tag, and only missing pairs reach linkTaskTag. For example, with
  // tasks {a, b}, tags {x} and live {(a, x)}, only (b, x) is linked.
  for (const auto& taskId : taskIds) {
    for (const auto& tagId : tagIds) {
      if (!live.contains({taskId, tagId})) linkTaskTag(taskId, tagId, nowText);
    }
  }
}

void TaskRepositoryImpl::linkTaskTag(const std::string& taskId, const std::string& tagId, const std::string& timestamp) {
  auto& links = database_.taskTags();
  // One link row per task and tag: revive it whatever its id, else make it.
  TaskTagsCompanion revival;
  revival.deletedAt = std::optional<std::string>();
  revival.updatedAt = timestamp;
  // The update matches live and soft-deleted rows alike, so a deleted link is revived rather than
  // duplicated. Insertion happens only when this user has no row for the pair.
  if (links.update(revival, "task_id = ? AND tag_id = ? AND user_id = ?", {taskId, tagId, scope_.userId}) > 0) return;
  links.insertOnConflictUpdate(TaskTagsCompanion::insert({
      .id = tagLinkId("task", taskId, tagId),
      .taskId = taskId,
      .tagId = tagId,
      .userId = scope_.userId,
      .createdAt = timestamp,
      .updatedAt = timestamp,
      .deletedAt = std::optional<std::string>(),
  }));
}

std::string TaskRepositoryImpl::ensureTagId(const std::string& name, const std::string& nowText) {
  auto& tags = database_.tags();
  const std::string wanted = caseFolded(name);
  // Names are compared with full case folding here rather than SQL's ASCII
  // lower(); a live tag wins over a deleted one of the same name.
  std::optional<TagRow> deleted;
  // Rows are scanned newest-updated first, so among deleted tags of this name, the most recently
  // updated one is the one revived.
  for (auto& tag :
       tags.select("WHERE user_id = ? ORDER BY updated_at COLLATE velmo_timestamp DESC, id", {scope_.userId})) {
    if (caseFolded(tag.name) != wanted) continue;
    if (!tag.deletedAt) return tag.id;
    if (!deleted) deleted = std::move(tag);
  }
  if (deleted) {
    TagsCompanion revival;
    revival.deletedAt = std::optional<std::string>();
    revival.updatedAt = nowText;
    tags.update(revival, "id = ? AND user_id = ?", {deleted->id, scope_.userId});
    return deleted->id;
  }
  // A new tag's sort key is its own id.
  const std::string id = newAppId(utcNow());
  tags.insert(TagsCompanion::insert({
      .id = id,
      .userId = scope_.userId,
      .name = name,
      .sortKey = id,
      .createdAt = nowText,
      .updatedAt = nowText,
  }));
  return id;
}

void TaskRepositoryImpl::syncTaskAttachments(Instant now, const std::string& nowText,
                                             const TaskAttachmentSyncRequest& request, const std::string& taskId) {
  // Attachment rows the request drops are soft-deleted with remote state deleted, and their local
  // file rows are marked deleted. Then each requested attachment is upserted, and each local file
  // is recorded as pending upload.
  auto& attachments = database_.taskAttachments();
  auto& files = database_.attachmentFiles();

  std::set<std::string> kept;
  for (const auto& attachment : request.attachments) kept.insert(attachment.id);
  for (const auto& row : attachments.select("WHERE access_scope_id = ? AND task_id = ? AND deleted_at IS NULL",
                                            {scope_.accessScopeId, taskId})) {
    if (kept.contains(row.id)) continue;
    TaskAttachmentsCompanion removal;
    removal.remoteState = TaskAttachmentRemoteState::deleted;
    removal.deletedAt = std::optional<std::string>(nowText);
    removal.updatedAt = nowText;
    attachments.update(removal, "id = ? AND access_scope_id = ?", {row.id, scope_.accessScopeId});
    AttachmentFilesCompanion fileRemoval;
    fileRemoval.deviceState = TaskAttachmentDeviceState::deleted;
    files.update(fileRemoval, "attachment_id = ? AND user_id = ?", {row.id, scope_.userId});
  }

  std::set<std::string> checksums;
  for (const auto& attachment : request.attachments) {
    // Two attachments with the same sha256 in one request are refused, even when their ids differ.
    if (!checksums.insert(attachment.sha256).second) {
      refuse(TaskValidationFailure{"Duplicate attachment content is not allowed."});
    }
    const auto existing = attachments.select("WHERE id = ? AND access_scope_id = ?", {attachment.id, scope_.accessScopeId});
    // An id already used by another task in this scope is refused here instead of being moved over
    // by the upsert below.
    if (!existing.empty() && existing.front().taskId != taskId) {
      refuse(TaskConflictFailure{"Attachment id is already owned by another Task."});
    }
    // The upsert keeps the attachment's own creation time, stamps updatedAt with this write and
    // clears deletedAt, so an attachment removed earlier comes back live.
    attachments.insertOnConflictUpdate(TaskAttachmentsCompanion::insert({
        .id = attachment.id,
        .accessScopeId = scope_.accessScopeId,
        .userId = scope_.userId,
        .taskId = taskId,
        .filename = attachment.filename,
        .mimeType = attachment.mimeType,
        .byteSize = attachment.byteSize,
        .checksumSha256 = attachment.sha256,
        .remoteState = attachment.remoteState,
        .createdAt = formatStorageTimestamp(attachment.createdAt),
        .updatedAt = nowText,
        .deletedAt = std::optional<std::string>(),
    }));
  }

  for (const auto& file : request.localFiles) {
    // Each local file starts over as pending upload, with zero retries and no upload URL or error
    // code; bytesHeld is recorded as the bytes already transferred.
    files.insertOnConflictUpdate(AttachmentFilesCompanion::insert({
        .attachmentId = file.attachmentId,
        .userId = scope_.userId,
        .managedRelativePath = file.relativePath,
        .sourcePath = std::optional<std::string>(),
        .deviceState = TaskAttachmentDeviceState::pendingUpload,
        .bytesTransferred = file.bytesHeld,
        .totalBytes = file.totalBytes,
        .retryCount = 0,
        .uploadUrl = std::optional<std::string>(),
        .uploadUrlExpiresAt = std::optional<std::int64_t>(),
        .errorCode = std::optional<std::string>(),
        .createdAt = epochMillis(file.preparedAt),
        .updatedAt = epochMillis(now),
    }));
  }
}

}  // namespace velmo
