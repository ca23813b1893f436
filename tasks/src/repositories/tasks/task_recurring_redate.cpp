/*
 * Loads what redating a batch of task rows onto one day needs, using two queries however many rows
 * there are: the recurrence rules of those rows, and the ids of rules that already have an
 * occurrence recorded on that day. `of` builds this snapshot once, then `addTo` turns it into
 * column changes row by row, failing validation for a rule already handled on the day.
 */
#include "task_recurring_redate.h"

#include "id_list.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "write_failures.h"

namespace velmo {

std::string handledOccurrenceDayMessage(const std::string& dayText) {
  return "Recurring Task was already handled on " + dayText + "; choose another day.";
}

RecurringRedate RecurringRedate::of(TaskRepositoryImpl& repository, const std::vector<TaskRow>& rows, CalendarDay day) {
  RecurringRedate redate{formatDateOnly(day), {}, {}};
  std::vector<std::string> ruleIds;
  for (const auto& row : rows) {
    if (row.recurrenceRuleId) ruleIds.push_back(*row.recurrenceRuleId);
  }
  // Rows without a rule need no queries, so the result keeps only the day text, with no rules and
  // no handled ids.
  if (ruleIds.empty()) return redate;
  const std::string& scope = repository.scope().accessScopeId;
  // Duplicates are dropped before building the IN list, so three rows sharing rule r1 send r1 only
  // once.
  const std::string idList = idListArgument(TaskRepositoryImpl::distinctIds(ruleIds));
  auto& database = repository.database();
  for (auto& rule : database.recurrenceRules().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                                      {scope, idList})) {
    redate.rules.emplace(rule.id, std::move(rule));
  }
  for (const auto& handled : database.select(std::string("SELECT recurrence_rule_id FROM recurrence_occurrences WHERE "
                                                         "access_scope_id = ? AND occurrence_on = ? AND recurrence_rule_id") +
                                                 kInIdList,
                                             {scope, redate.dayText, idList})) {
    redate.handledRuleIds.insert(handled.text("recurrence_rule_id"));
  }
  return redate;
}

void RecurringRedate::addTo(TasksCompanion& change, const TaskRow& row, const std::string& nowText) const {
  if (!row.recurrenceRuleId) return;
  if (handledRuleIds.contains(*row.recurrenceRuleId)) {
    failValidation(handledOccurrenceDayMessage(dayText));
  }
  // A rule id absent from `rules` leaves the reminder as it is, but the occurrence still moves to
  // the day.
  if (const auto rule = rules.find(*row.recurrenceRuleId); rule != rules.end()) {
    // If the rule's reminder time cannot be parsed, the row's reminder column is not written.
    if (const auto time = parseReminderTime(rule->second.reminderTime)) change.reminderTime = formatReminderTime(*time);
  }
  change.recurrenceInstanceOn = dayText;
  change.updatedAt = nowText;
}

}  // namespace velmo
