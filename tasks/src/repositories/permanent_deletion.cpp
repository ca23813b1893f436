/*
 * Removes tasks for good along with the rows that depend on them, inside a caller's transaction,
 * and cleans up attachment files separately. deleteTasksForGood reads the tasks' repeat-rule ids
 * and attachment rows before deleting anything, because both are found through task rows that are
 * removed later in the same call. The attachments it returns are meant for cleanUpAttachmentFiles.
 * The project deletion code calls that after its transaction returns, so a file error there cannot
 * undo the deleted rows.
 */
#include "permanent_deletion.h"

#include <iostream>

#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/mappers/task_mapper.h"
#include "tasks/id_list.h"

namespace velmo {

std::vector<TaskAttachment> deleteTasksForGood(LocalDatabase& database, const LocalTaskScope& scope,
                                               const std::vector<std::string>& taskIds, Instant now) {
  std::vector<TaskAttachment> attachments;
  // An empty list returns before any query runs, so an empty id list never reaches an IN clause.
  if (taskIds.empty()) return attachments;
  const std::string nowText = formatStorageTimestamp(now);
  const SqlValue ids(idListArgument(taskIds));
  const std::string inIds = kInIdList;

  // The rule ids are collected while the tasks still exist. The rules are deleted last, once no
  // remaining task row names them.
  std::vector<std::string> ruleIds;
  for (const auto& row : database.select("SELECT recurrence_rule_id FROM tasks WHERE access_scope_id = ? "
                                         "AND recurrence_rule_id IS NOT NULL AND id" + inIds,
                                         {scope.accessScopeId, ids})) {
    ruleIds.push_back(row.text("recurrence_rule_id"));
  }

  std::vector<std::string> attachmentIds;
  for (const auto& row :
       database.taskAttachments().select("WHERE access_scope_id = ? AND task_id" + inIds, {scope.accessScopeId, ids})) {
    attachments.push_back(mapTaskAttachmentRecord(row));
    attachmentIds.push_back(row.id);
    TaskAttachmentsCompanion mark;
    mark.remoteState = TaskAttachmentRemoteState::deleted;
    mark.updatedAt = nowText;
    // An attachment that was already deleted keeps its earlier deletion time. Only a live one is
    // stamped with now.
    mark.deletedAt = row.deletedAt.value_or(nowText);
    database.taskAttachments().update(mark, "id = ? AND access_scope_id = ?", {row.id, scope.accessScopeId});
  }
  if (!attachmentIds.empty()) {
    // This table stores updated_at as epoch milliseconds, not the formatted storage text used for
    // the attachment rows above.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    database.execute("UPDATE attachment_files SET device_state = 'deleted', updated_at = ? WHERE user_id = ? "
                     "AND attachment_id" + inIds,
                     {millis, scope.userId, idListArgument(attachmentIds)});
  }
  // Tag links and smart-list order rows are matched by task id alone, without the access-scope
  // filter the other statements add.
  database.execute("DELETE FROM task_tags WHERE task_id" + inIds, {ids});
  database.execute("DELETE FROM task_checklist_items WHERE access_scope_id = ? AND task_id" + inIds,
                   {scope.accessScopeId, ids});
  database.execute("DELETE FROM recurrence_occurrences WHERE access_scope_id = ? AND task_id" + inIds,
                   {scope.accessScopeId, ids});
  database.execute("DELETE FROM smart_list_task_orders WHERE task_id" + inIds, {ids});
  database.execute("DELETE FROM tasks WHERE access_scope_id = ? AND id" + inIds, {scope.accessScopeId, ids});
  // When no deleted task had a repeat rule, no rule delete is run.
  if (!ruleIds.empty()) {
    database.execute("DELETE FROM recurrence_rules WHERE access_scope_id = ? AND id" + inIds,
                     {scope.accessScopeId, idListArgument(ruleIds)});
  }
  return attachments;
}

void cleanUpAttachmentFiles(TaskAttachmentFileGateway* gateway, const std::vector<TaskAttachment>& attachments) {
  if (!gateway) return;
  for (const auto& attachment : attachments) {
    // Each cleanup runs inside its own try, so a thrown exception is logged and the loop goes on
    // to the next attachment.
    try {
      gateway->cleanup(attachment);
    } catch (const std::exception& error) {
      std::clog << "velmo.error: attachment clean-up skipped: " << error.what() << '\n';
    }
  }
}

}  // namespace velmo
