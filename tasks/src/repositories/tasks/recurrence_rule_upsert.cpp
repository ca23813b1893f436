/*
 * Writes a task's recurrence rule to the recurrence_rules table, updating the scoped row when one
 * exists and inserting it otherwise. The columns both paths share are filled once. Identity,
 * owner, target type and creation time are added only before the insert, so an update never moves
 * a rule to another account or resets its createdAt.
 */
#include "velmo/base/errors.h"
#include "velmo/tasks/mappers/task_recurrence_rule_columns.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {

void TaskRepositoryImpl::upsertRecurrenceRule(const TaskRecurrenceRule& rule, const std::string& timestamp) {
  // A rule with no id can be neither matched nor inserted, so it is refused before any column is
  // encoded.
  if (!rule.id) throw StateError("A recurrence rule must have an id before persistence.");
  const auto lists = encodeTaskRecurrenceRuleColumns(rule);
  RecurrenceRulesCompanion columns;
  columns.mode = rule.mode;
  columns.frequency = rule.frequency;
  columns.interval = rule.interval;
  columns.daysOfWeek = lists.daysOfWeek;
  columns.monthlyPatterns = lists.monthlyPatterns;
  columns.yearlyPatterns = lists.yearlyPatterns;
  columns.whenOn = formatDateOnly(rule.startOn);
  std::optional<std::string> endOn;
  if (rule.endOn) endOn = formatDateOnly(*rule.endOn);
  columns.endOn = endOn;
  columns.endAfterCount = rule.endAfterCount;
  columns.deadlineOffsetDays = rule.deadlineOffsetDays;
  columns.reminderTime = formatReminderTime(rule.reminderTime);
  columns.isActive = rule.isActive;
  columns.updatedAt = timestamp;
  // An update confined to the scope first: an id another account holds then
  // fails the insert instead of changing that account's rule.
  auto& rules = database_.recurrenceRules();
  // update returns the number of changed rows, and a positive count means the scoped rule existed
  // and now holds the new values.
  if (rules.update(columns, "id = ? AND access_scope_id = ?", {*rule.id, scope_.accessScopeId}) > 0) return;
  columns.id = *rule.id;
  columns.accessScopeId = scope_.accessScopeId;
  columns.userId = scope_.userId;
  columns.targetType = std::string("task");
  columns.createdAt = timestamp;
  rules.insert(columns);
}

}  // namespace velmo
