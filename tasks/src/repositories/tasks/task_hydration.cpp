// Reading task rows and turning them into whole tasks: one batched query per
// child table, whatever the number of rows.

#include <unordered_map>

#include "id_list.h"
#include "live_task_lists.h"
#include "task_hydration.h"
#include "velmo/base/error_reporting.h"
#include "velmo/base/errors.h"
#include "velmo/tasks/mappers/task_mapper.h"
#include "velmo/tasks/mappers/task_recurrence_rule_record.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {
namespace {

// Tag ids and names are kept in parallel: names[i] is the name of ids[i]. Both are filled in the
// order the tag query returns, which is tag id ascending.
struct TaskTags {
  std::vector<std::string> ids;
  std::vector<std::string> names;
};

}  // namespace

// A row outside the repository's access scope reads the same as a missing id: nullopt.
std::optional<TaskRow> TaskRepositoryImpl::readTaskRow(const std::string& id) {
  auto rows = database_.tasks().select("WHERE id = ? AND access_scope_id = ?", {id, scope_.accessScopeId});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// Looks up every id in one query. Because the map is keyed by id, duplicate ids collapse to one
// entry, and ids not found in this scope are simply absent. An empty input returns without
// querying.
std::map<std::string, TaskRow> TaskRepositoryImpl::taskRowsById(const std::vector<std::string>& ids) {
  std::map<std::string, TaskRow> byId;
  if (ids.empty()) return byId;
  for (auto& row : database_.tasks().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                            {scope_.accessScopeId, idListArgument(ids)})) {
    byId.emplace(row.id, std::move(row));
  }
  return byId;
}

// A project outside the access scope reads as missing, the same as a task in readTaskRow.
std::optional<ProjectRecord> TaskRepositoryImpl::readProjectRow(const std::string& id) {
  auto rows = database_.projects().select("WHERE id = ? AND access_scope_id = ?", {id, scope_.accessScopeId});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// Passes this repository's database and scope to hydrateTaskRows.
std::vector<Task> TaskRepositoryImpl::hydrateTasks(const std::vector<TaskRow>& rows) {
  return hydrateTaskRows(database_, scope_, rows);
}

// Each row is first mapped with empty checklist, tags, attachments and no rule. loadTaskChildren
// then fills those in place, and the tasks are moved out in row order. For example, three rows
// give three tasks, still with one query per child table.
std::vector<Task> hydrateTaskRows(LocalDatabase& database, const LocalTaskScope& scope, const std::vector<TaskRow>& rows) {
  std::vector<MappedTaskRow> mapped;
  mapped.reserve(rows.size());
  // The rule id is kept beside the task because the rule row itself is only loaded later, in
  // loadTaskChildren.
  for (const TaskRow& row : rows) mapped.push_back({mapTaskRecord(row, {}, {}, std::nullopt, {}, {}), row.recurrenceRuleId});
  loadTaskChildren(database, scope, mapped);
  std::vector<Task> tasks;
  tasks.reserve(mapped.size());
  for (MappedTaskRow& row : mapped) tasks.push_back(std::move(row.task));
  return tasks;
}

void loadTaskChildren(LocalDatabase& database, const LocalTaskScope& scope, std::vector<MappedTaskRow>& tasks) {
  // No tasks means no queries at all.
  if (tasks.empty()) return;
  // Repeated ids cost nothing: IN keeps each once.
  std::vector<std::string> ids;
  // Only rows that name a rule add to this list, so the rule query is skipped when none do.
  std::vector<std::string> ruleIds;
  ids.reserve(tasks.size());
  for (const MappedTaskRow& row : tasks) {
    ids.push_back(row.task.id);
    if (row.recurrenceRuleId) ruleIds.push_back(*row.recurrenceRuleId);
  }
  // This one list argument is shared by the checklist, tag and attachment queries.
  const std::string idList = idListArgument(ids);

  std::unordered_map<std::string, std::vector<ChecklistItem>> checklists;
  // Only undeleted items are read. Pushing in query order keeps each task's items sorted by sort
  // key descending, then id descending.
  for (const auto& item : database.taskChecklistItems().select(
           std::string("WHERE access_scope_id = ? AND task_id") + kInIdList +
               " AND deleted_at IS NULL ORDER BY sort_key DESC, id DESC",
           {scope.accessScopeId, idList})) {
    checklists[item.taskId].push_back({item.id, item.title, item.completedAt.has_value(), false});
  }

  std::unordered_map<std::string, TaskTags> tags;
  // Scope is checked through the joined tasks row. Only the scope user's own undeleted tags are
  // read, and links that are deleted or point to deleted tags are dropped. Arguments follow
  // placeholder order: the id list first, because the IN comes before the scope test.
  for (const auto& link : database.select(
           std::string("SELECT task_tags.task_id AS task_id, tags.id AS tag_id, tags.name AS name FROM task_tags "
                       "JOIN tags ON tags.id = task_tags.tag_id JOIN tasks ON tasks.id = task_tags.task_id "
                       "WHERE task_tags.task_id") +
               kInIdList +
               " AND task_tags.deleted_at IS NULL AND tasks.access_scope_id = ? AND tags.user_id = ? "
               "AND tags.deleted_at IS NULL ORDER BY task_tags.tag_id ASC",
           {idList, scope.accessScopeId, scope.userId})) {
    // operator[] creates an empty entry the first time a task appears.
    TaskTags& taskTags = tags[link.text("task_id")];
    taskTags.ids.push_back(link.text("tag_id"));
    taskTags.names.push_back(link.text("name"));
  }

  std::unordered_map<std::string, std::vector<TaskAttachment>> attachments;
  // Attachments come oldest first, compared with the velmo_timestamp collation.
  for (const auto& row : database.taskAttachments().select(
           std::string("WHERE access_scope_id = ? AND task_id") + kInIdList +
               " AND deleted_at IS NULL ORDER BY created_at COLLATE velmo_timestamp ASC",
           {scope.accessScopeId, idList})) {
    attachments[row.taskId].push_back(mapTaskAttachmentRecord(row));
  }

  std::unordered_map<std::string, TaskRecurrenceRule> rules;
  // No rule ids means no rule query.
  if (!ruleIds.empty()) {
    for (const auto& row : database.recurrenceRules().select(std::string("WHERE id") + kInIdList +
                                                                  " AND access_scope_id = ?",
                                                              {idListArgument(ruleIds), scope.accessScopeId})) {
      try {
        rules.emplace(row.id, mapTaskRecurrenceRuleRecord(row));
      } catch (const FormatError&) {
        // A replicated rule that cannot be read must not fail every list
        // showing its task: the task reads as if its rule were missing.
        reportUnexpectedError(std::current_exception(), "A repeat rule could not be read");
      }
    }
  }

  // A task given twice gets its children twice: copy them, never move them out.
  for (MappedTaskRow& row : tasks) {
    Task& task = row.task;
    // A task whose rule row is missing, or could not be read, is left without a rule.
    if (row.recurrenceRuleId) {
      if (const auto found = rules.find(*row.recurrenceRuleId); found != rules.end()) task.recurrenceRule = found->second;
    }
    // A task with no children keeps the empty values set when it was mapped.
    if (const auto found = checklists.find(task.id); found != checklists.end()) task.checklistItems = found->second;
    if (const auto found = tags.find(task.id); found != tags.end()) {
      task.tagIds = found->second.ids;
      task.tags = found->second.names;
    }
    if (const auto found = attachments.find(task.id); found != attachments.end()) task.attachments = found->second;
  }
}

}  // namespace velmo
