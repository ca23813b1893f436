// Repeat cycles: a repeating task is one row that moves on to its next date
// when an occurrence is handled, leaving one occurrence row per handled day;
// when the rule has no further date the row is finished and loses its rule.

#include <set>
#include <unordered_map>

#include "id_list.h"
#include "task_status_rows.h"
#include "write_failures.h"
#include "velmo/base/errors.h"
#include "velmo/base/local_calendar_day.h"
#include "velmo/tasks/domain/task_recurrence_calculator.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/mappers/task_recurrence_rule_record.h"
#include "velmo/tasks/mappers/task_when_mapper.h"

namespace velmo {
namespace {

// What one cycle write stamps: the handled occurrence and when.
struct CycleStamp {
  // The handled instant, formatted for storage. All rows in one batch share it.
  std::string handledAt;
  // Built from the scope, the occurrence day and the rule id.
  std::string occurrenceId;
  std::string occurrenceOn;
  std::string ruleId;
};

// The rule is kept beside the date so the move can apply the rule's deadline offset and reminder.
struct NextCycle {
  std::optional<CalendarDay> date;  // none: the series ends with this occurrence
  TaskRecurrenceRule rule;
};

// A row without a rule id throws StateError. Callers rely on this before any write.
std::string cycleRuleIdOf(const TaskRow& row) {
  if (!row.recurrenceRuleId) throw StateError("A recurring Task must reference a recurrence rule.");
  return *row.recurrenceRuleId;
}

// The occurrence being handled: the task's occurrence day, else its day, else
// the local day of the write (a UTC date would be a day off near midnight).
CalendarDay cycleOccurrenceOn(const TaskRow& row, Instant instant) {
  // An explicit occurrence day wins. If its text does not parse, this throws rather than falling
  // back.
  if (row.recurrenceInstanceOn) {
    if (const auto day = parseDateOnly(*row.recurrenceInstanceOn)) return *day;
    throw FormatError("Unreadable occurrence day \"" + *row.recurrenceInstanceOn + "\".");
  }
  // A when date that does not parse falls through to the local day of the instant.
  if (const auto day = parseDateOnly(row.whenOn)) return *day;
  return LocalCalendarDay::dateOnly(instant);
}

// Throws as cycleRuleIdOf and cycleOccurrenceOn do, before anything is written.
CycleStamp cycleStampOf(const LocalTaskScope& scope, const TaskRow& row, Instant instant) {
  const std::string ruleId = cycleRuleIdOf(row);
  const CalendarDay occurrenceOn = cycleOccurrenceOn(row, instant);
  return {formatStorageTimestamp(instant), recurrenceOccurrenceId(scope.accessScopeId, occurrenceOn, ruleId),
          formatDateOnly(occurrenceOn), ruleId};
}

// Adds the given number of days: a day plus 3 gives the day three days later, and a negative count
// moves earlier.
std::string laterDay(CalendarDay day, std::int64_t days) {
  return formatDateOnly(CalendarDay{std::chrono::sys_days{day} + std::chrono::days{days}});
}

}  // namespace

// A copy of the columns a cycle write may change, used both for receipts and for building the
// update.
TaskCycleTaskValues TaskRepositoryImpl::taskCycleValues(const TaskRow& row) {
  return {row.status,     row.completedAt,  row.canceledAt, row.archivedAt,   row.whenKind,
          row.whenOn,     row.whenSlot,     row.todaySortKey, row.deadlineOn, row.reminderTime,
          row.recurrenceInstanceOn, row.recurrenceRuleId};
}

// Every cycle column is set, including empty ones, so writing the companion clears any column the
// values leave empty. updatedAt is set too.
TasksCompanion TaskRepositoryImpl::taskCycleCompanion(const TaskCycleTaskValues& values, const std::string& updatedAt) {
  TasksCompanion companion;
  companion.status = values.status;
  companion.completedAt = values.completedAt;
  companion.canceledAt = values.canceledAt;
  companion.archivedAt = values.archivedAt;
  companion.whenKind = values.whenKind;
  companion.whenOn = values.whenOn;
  companion.whenSlot = values.whenSlot;
  companion.todaySortKey = values.todaySortKey;
  companion.deadlineOn = values.deadlineOn;
  companion.reminderTime = values.reminderTime;
  companion.recurrenceInstanceOn = values.recurrenceInstanceOn;
  companion.recurrenceRuleId = values.recurrenceRuleId;
  companion.updatedAt = updatedAt;
  return companion;
}

// Single-key form of readCycleStates.
TaskCycleState TaskRepositoryImpl::readCycleState(const std::string& occurrenceId, const std::string& ruleId,
                                                  const std::string& taskId) {
  return readCycleStates({{occurrenceId, ruleId, taskId}}).front();
}

// Four batched reads: task rows, rule active flags, occurrences and checklist snapshots. Then one
// state per key, in key order. A part whose row is missing stays at its default, and repeated keys
// each get their own state.
std::vector<TaskCycleState> TaskRepositoryImpl::readCycleStates(const std::vector<CycleKey>& keys) {
  std::vector<std::string> taskIds, ruleIds, occurrenceIds;
  for (const auto& key : keys) {
    taskIds.push_back(key.taskId);
    ruleIds.push_back(key.ruleId);
    occurrenceIds.push_back(key.occurrenceId);
  }
  const std::string& scope = scope_.accessScopeId;
  const auto tasks = taskRowsById(distinctIds(taskIds));
  std::unordered_map<std::string, bool> ruleIsActive;
  for (const auto& rule : database_.recurrenceRules().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                                             {scope, idListArgument(distinctIds(ruleIds))})) {
    ruleIsActive.emplace(rule.id, rule.isActive);
  }
  std::unordered_map<std::string, TaskCycleOccurrence> occurrences;
  for (const auto& o : database_.recurrenceOccurrences().select(
           std::string("WHERE access_scope_id = ? AND id") + kInIdList, {scope, idListArgument(distinctIds(occurrenceIds))})) {
    occurrences.emplace(o.id, TaskCycleOccurrence{o.recurrenceRuleId, o.taskId, o.occurrenceOn, o.status, o.handledAt});
  }
  std::unordered_map<std::string, UndoRowSnapshots<ChecklistUndoField>> checklists;
  // Snapshots are grouped by the task id they record; a snapshot with no task id is dropped.
  for (auto& [itemId, snapshot] : checklistSnapshots(taskIds)) {
    const auto* taskId = snapshot.valueOf(ChecklistUndoField::taskId).text();
    if (taskId) checklists[*taskId].emplace_back(itemId, std::move(snapshot));
  }

  std::vector<TaskCycleState> states;
  states.reserve(keys.size());
  for (const auto& key : keys) {
    TaskCycleState state;
    if (const auto row = tasks.find(key.taskId); row != tasks.end()) state.taskValues = taskCycleValues(row->second);
    if (const auto rule = ruleIsActive.find(key.ruleId); rule != ruleIsActive.end()) state.ruleIsActive = rule->second;
    if (const auto o = occurrences.find(key.occurrenceId); o != occurrences.end()) state.occurrence = o->second;
    if (const auto items = checklists.find(key.taskId); items != checklists.end()) state.checklist = items->second;
    states.push_back(std::move(state));
  }
  return states;
}

namespace {

// The rules of the rows and the date each next cycle would take if the
// current occurrence were handled at the instant: two queries for all rows.
std::vector<NextCycle> nextCyclesFor(TaskRepositoryImpl& repository, Instant instant, const std::vector<TaskRow>& rows) {
  // ruleIds runs parallel to rows. A row without a rule throws here, before any query.
  std::vector<std::string> ruleIds;
  for (const auto& row : rows) ruleIds.push_back(cycleRuleIdOf(row));
  const std::string& scope = repository.scope().accessScopeId;
  auto& database = repository.database();
  const std::string ruleList = idListArgument(TaskRepositoryImpl::distinctIds(ruleIds));
  std::unordered_map<std::string, RecurrenceRule> rules;
  for (auto& rule : database.recurrenceRules().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                                      {scope, ruleList})) {
    rules.emplace(rule.id, std::move(rule));
  }
  std::unordered_map<std::string, std::int64_t> handled;
  // Counts occurrences of any status recorded per rule. The one being handled is number count + 1;
  // for example, two already handled give 3.
  for (const auto& count : database.select(std::string("SELECT recurrence_rule_id, COUNT(*) AS n FROM "
                                                       "recurrence_occurrences WHERE access_scope_id = ? AND "
                                                       "recurrence_rule_id") +
                                               kInIdList + " GROUP BY recurrence_rule_id",
                                           {scope, ruleList})) {
    handled.emplace(count.text("recurrence_rule_id"), count.integer("n"));
  }
  std::vector<NextCycle> next;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto rule = rules.find(ruleIds[i]);
    // One missing rule throws StateError for the whole batch.
    if (rule == rules.end()) throw StateError("Missing recurrence rule: " + ruleIds[i]);
    TaskRecurrenceRule mapped = mapTaskRecurrenceRuleRecord(rule->second);
    const auto count = handled.find(ruleIds[i]);
    const std::int64_t before = count == handled.end() ? 0 : count->second;
    // An empty date means this occurrence ends the series.
    next.push_back({nextTaskRecurrenceDate(cycleOccurrenceOn(rows[i], instant), before + 1,
                                           LocalCalendarDay::dateOnly(instant), mapped),
                    std::move(mapped)});
  }
  return next;
}

}  // namespace

namespace {

// Runs the body between two readings of what the cycle may change.
TaskCycleReceipt writeCycle(TaskRepositoryImpl& repository, const TaskRow& row, const CycleStamp& stamp,
                            const std::function<void()>& body) {
  // Both readings and the body run in one transaction, so the receipt's before and after bracket
  // exactly the body's changes.
  return repository.database().transaction([&] {
    TaskCycleReceipt receipt{row.id, stamp.ruleId, stamp.occurrenceId,
                             repository.readCycleState(stamp.occurrenceId, stamp.ruleId, row.id), {}};
    body();
    receipt.after = repository.readCycleState(stamp.occurrenceId, stamp.ruleId, row.id);
    return receipt;
  });
}

RecurrenceOccurrencesCompanion occurrenceRow(const LocalTaskScope& scope, const TaskRow& row, const CycleStamp& stamp,
                                             TaskRecurrenceOccurrenceStatus status) {
  // The occurrence row takes its id, rule, day and handled time from the stamp. The handled time
  // is also passed as the row's write time.
  return occurrenceRowOf(scope, stamp.occurrenceId, {stamp.ruleId, row.id, stamp.occurrenceOn, status, stamp.handledAt},
                         stamp.handledAt);
}

// The row becomes an ordinary finished task: no rule, reminder or occurrence
// day; its rule row stays, switched off.
// The ticked checklist lines of the tasks become unticked, with one statement.
void untickChecklists(TaskRepositoryImpl& repository, const std::vector<std::string>& taskIds,
                      const std::string& handledAt) {
  // An empty list skips the statement.
  if (taskIds.empty()) return;
  // Only ticked, undeleted items are changed. Their updated_at becomes the handled time.
  repository.database().execute(std::string("UPDATE task_checklist_items SET completed_at = NULL, updated_at = ? "
                                            "WHERE access_scope_id = ? AND deleted_at IS NULL AND completed_at IS NOT "
                                            "NULL AND task_id") +
                                    kInIdList,
                                {handledAt, repository.scope().accessScopeId, idListArgument(taskIds)});
}

void finishCycleTask(TaskRepositoryImpl& repository, const std::optional<std::string>& archivedAt, const TaskRow& row,
                     const CycleStamp& stamp, TaskRecurrenceOccurrenceStatus occurrence) {
  // Any status other than completed, including skipped, finishes the task as canceled.
  const bool completed = occurrence == TaskRecurrenceOccurrenceStatus::completed;
  TaskCycleTaskValues values = TaskRepositoryImpl::taskCycleValues(row);
  values.status = completed ? TaskStatus::completed : TaskStatus::canceled;
  values.completedAt = completed ? std::optional(stamp.handledAt) : std::nullopt;
  values.canceledAt = completed ? std::nullopt : std::optional(stamp.handledAt);
  // Advancing passes the row's own archive time; stopping passes nullopt, which clears it.
  values.archivedAt = archivedAt;
  values.reminderTime.reset();
  values.recurrenceInstanceOn.reset();
  // The task is detached from its rule. The rule row is switched off below rather than deleted.
  values.recurrenceRuleId.reset();

  const std::string& scope = repository.scope().accessScopeId;
  RecurrenceRulesCompanion off;
  off.isActive = false;
  off.updatedAt = stamp.handledAt;
  repository.database().recurrenceRules().update(off, "id = ? AND access_scope_id = ?", {stamp.ruleId, scope});
  repository.database().tasks().update(TaskRepositoryImpl::taskCycleCompanion(values, stamp.handledAt),
                                       "id = ? AND access_scope_id = ?", {row.id, scope});
}

// Active again on the next date, with the rule's deadline offset and reminder.
void moveCycleTaskTo(TaskRepositoryImpl& repository, CalendarDay next, const TaskRow& row,
                     const TaskRecurrenceRule& rule, const CycleStamp& stamp) {
  // The next date keeps the row's when slot. A sort key is only taken when mapTaskWhenValue calls
  // the callback.
  const TaskWhenColumns when =
      mapTaskWhenValue(TaskWhenDate{next, row.whenSlot}, repository.today(), [&] { return repository.nextSortKey(); });
  // Fields not named here start from their defaults. Since taskCycleCompanion writes every column,
  // they are written as those defaults.
  TaskCycleTaskValues values{
      .status = TaskStatus::active,
      .whenKind = when.whenKind,
      .whenOn = when.whenOn,
      .whenSlot = when.whenSlot,
      .todaySortKey = when.todaySortKey,
      .deadlineOn = rule.deadlineOffsetDays ? std::optional(laterDay(next, *rule.deadlineOffsetDays)) : std::nullopt,
      .reminderTime = rule.reminderTime ? formatReminderTime(*rule.reminderTime) : row.reminderTime,
      .recurrenceInstanceOn = formatDateOnly(next),
      .recurrenceRuleId = row.recurrenceRuleId,
  };
  const std::string& scope = repository.scope().accessScopeId;
  repository.database().tasks().update(TaskRepositoryImpl::taskCycleCompanion(values, stamp.handledAt),
                                       "id = ? AND access_scope_id = ?", {row.id, scope});
}

}  // namespace

// Single-row form of advanceRecurringTasksInWrite.
TaskCycleReceipt TaskRepositoryImpl::advanceRecurringTaskInWrite(Instant instant, const TaskRow& row,
                                                                 TaskRecurrenceOccurrenceStatus occurrence) {
  return advanceRecurringTasksInWrite(instant, {row}, occurrence).front();
}

std::vector<TaskCycleReceipt> TaskRepositoryImpl::advanceRecurringTasksInWrite(
    Instant instant, const std::vector<TaskRow>& rows, TaskRecurrenceOccurrenceStatus occurrence) {
  // No rows means no queries and no transaction.
  if (rows.empty()) return {};
  // Next dates are computed before the transaction opens, from the occurrence counts read at that
  // moment.
  const auto next = nextCyclesFor(*this, instant, rows);
  std::vector<CycleStamp> stamps;
  std::vector<CycleKey> keys;
  std::vector<std::string> ruleIds;
  for (const auto& row : rows) {
    // stamps, keys and ruleIds run parallel to rows. Building them throws early for a row without
    // a rule.
    stamps.push_back(cycleStampOf(scope_, row, instant));
    keys.push_back({stamps.back().occurrenceId, stamps.back().ruleId, row.id});
    ruleIds.push_back(stamps.back().ruleId);
  }
  return database_.transaction([&] {
    const auto before = readCycleStates(keys);
    // Holds (rule, day) pairs already recorded. A failed emplace rejects both an occurrence
    // already stored and two rows in this batch with the same rule and day.
    std::set<std::pair<std::string, std::string>> handled;
    for (const auto& o : database_.select(std::string("SELECT recurrence_rule_id, occurrence_on FROM "
                                                      "recurrence_occurrences WHERE access_scope_id = ? AND "
                                                      "recurrence_rule_id") +
                                              kInIdList,
                                          {scope_.accessScopeId, idListArgument(distinctIds(ruleIds))})) {
      handled.emplace(o.text("recurrence_rule_id"), o.text("occurrence_on"));
    }
    std::vector<std::string> moved;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const CycleStamp& stamp = stamps[i];
      if (!handled.emplace(stamp.ruleId, stamp.occurrenceOn).second) {
        throw TaskFailureException(
            TaskConflictFailure{"Recurring Task occurrence has already been handled: " + stamp.occurrenceId});
      }
      // The occurrence row is inserted before the task row changes.
      database_.recurrenceOccurrences().insert(occurrenceRow(scope_, rows[i], stamp, occurrence));
      if (next[i].date) {
        moveCycleTaskTo(*this, *next[i].date, rows[i], next[i].rule, stamp);
        moved.push_back(rows[i].id);
      } else {
        finishCycleTask(*this, rows[i].archivedAt, rows[i], stamp, occurrence);
      }
    }
    // Only tasks moved to a next date lose their ticks; finished tasks keep theirs. One statement
    // covers all of them, stamped with the first row's time, which every row shares.
    untickChecklists(*this, moved, stamps.front().handledAt);
    // Read after the writes, with the same keys in the same order as before.
    const auto after = readCycleStates(keys);
    std::vector<TaskCycleReceipt> receipts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      receipts.push_back({rows[i].id, keys[i].ruleId, keys[i].occurrenceId, before[i], after[i]});
    }
    return receipts;
  });
}

TaskCycleReceipt TaskRepositoryImpl::stopRecurringTaskInWrite(Instant instant, const TaskRow& row,
                                                              TaskRecurrenceOccurrenceStatus occurrence) {
  // Stamping throws for a row without a rule or with an unreadable occurrence day.
  const CycleStamp stamp = cycleStampOf(scope_, row, instant);
  return writeCycle(*this, row, stamp, [&] {
    // An occurrence already handled on that day is replaced.
    database_.execute(
        "DELETE FROM recurrence_occurrences WHERE access_scope_id = ? AND (id = ? OR (recurrence_rule_id = ? AND "
        "occurrence_on = ?))",
        {scope_.accessScopeId, stamp.occurrenceId, stamp.ruleId, stamp.occurrenceOn});
    // Unlike advancing, this does no conflict check. Passing nullopt to finishCycleTask clears the
    // archive time, and no checklist is unticked.
    database_.recurrenceOccurrences().insert(occurrenceRow(scope_, row, stamp, occurrence));
    finishCycleTask(*this, std::nullopt, row, stamp, occurrence);
  });
}

// A non-recurring task fails validation. A skip that ends the series finishes the task as
// canceled.
Result<TaskStatusReceipt, TaskFailure> TaskRepositoryImpl::skipTaskOccurrence(const std::string& taskId) {
  return runWrite([&] {
    const TaskRow row = requireTaskRow(*this, taskId);
    if (!row.recurrenceRuleId) {
      failValidation("Only recurring Tasks have occurrences to skip.");
    }
    // The receipt carries only the cycle receipt; its first part is empty.
    return TaskStatusReceipt{{}, {advanceRecurringTaskInWrite(utcNow(), row, TaskRecurrenceOccurrenceStatus::skipped)}};
  });
}

// A preview that reads without writing, for the current instant. An empty date means handling now
// would end the series. Every error is mapped to a TaskFailure.
Result<std::optional<CalendarDay>, TaskFailure> TaskRepositoryImpl::nextCycleDateOf(const std::string& taskId) {
  try {
    const TaskRow row = requireTaskRow(*this, taskId);
    if (!row.recurrenceRuleId) failValidation("Only recurring Tasks have a next cycle.");
    return nextCyclesFor(*this, utcNow(), {row}).front().date;
  } catch (...) {
    return std::unexpected(mapTaskError(std::current_exception()));
  }
}

}  // namespace velmo
