#include "velmo/tasks/mappers/task_mapper.h"

#include "velmo/tasks/mappers/task_when_mapper.h"

namespace velmo {
namespace {

std::optional<std::string_view> view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

bool hasRuleId(const std::optional<std::string>& ruleId) {
  return ruleId && ruleId->find_first_not_of(" \t\n\r\f\v") != std::string::npos;
}

}  // namespace

Task mapTaskRecord(const TaskRow& row, std::vector<TaskAttachment> attachments,
                   std::vector<ChecklistItem> checklistItems, std::optional<TaskRecurrenceRule> recurrenceRule,
                   std::vector<std::string> tagIds, std::vector<std::string> tags) {
  Task task;
  task.id = row.id;
  task.title = row.title;
  task.notes = row.notes;
  task.status = row.status;
  task.isArchived = row.archivedAt.has_value();
  task.isTrashed = row.deletedAt.has_value();
  task.completedAt = parseStorageTimestamp(view(row.completedAt));
  task.canceledAt = parseStorageTimestamp(view(row.canceledAt));
  task.createdAt = parseStorageTimestamp(row.createdAt);
  task.updatedAt = parseStorageTimestamp(row.updatedAt);
  task.tags = std::move(tags);
  task.tagIds = std::move(tagIds);
  task.areaId = row.areaId;
  task.projectId = row.projectId;
  task.sectionId = row.sectionId;
  task.when = mapTaskWhenStorageRecord(row.whenKind, row.whenOn, row.whenSlot);
  task.deadline = parseDateOnly(view(row.deadlineOn));
  task.recurrenceInstanceOn = parseDateOnly(view(row.recurrenceInstanceOn));
  task.recurrenceRule = std::move(recurrenceRule);
  task.reminderTime = parseReminderTime(view(row.reminderTime));
  task.hasRecurrence = hasRuleId(row.recurrenceRuleId);
  task.checklistItems = std::move(checklistItems);
  task.attachments = std::move(attachments);
  task.homeType = row.homeType;
  return task;
}

TaskAttachment mapTaskAttachmentRecord(const TaskAttachmentRow& row) {
  return TaskAttachment{
      .id = row.id,
      .taskId = row.taskId,
      .userId = row.userId,
      .filename = row.filename,
      .mimeType = row.mimeType,
      .byteSize = row.byteSize,
      .sha256 = row.checksumSha256,
      .remoteState = row.remoteState,
      .createdAt = parseStorageTimestampUtcRequired(row.createdAt),
      .updatedAt = parseStorageTimestampUtcRequired(row.updatedAt),
      .accessScopeId = row.accessScopeId,
      .deletedAt = parseStorageTimestampUtc(view(row.deletedAt)),
  };
}

}  // namespace velmo
