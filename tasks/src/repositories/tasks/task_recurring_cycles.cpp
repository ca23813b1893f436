// Repeat cycles: a repeating task is one row that moves on to its next date
// when an occurrence is handled, leaving one occurrence row per handled day;
// when the rule has no further date the row is finished and loses its rule.

#include "task_status_rows.h"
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
  std::string handledAt;
  std::string occurrenceId;
  std::string occurrenceOn;
  std::string ruleId;
};

struct NextCycle {
  std::optional<CalendarDay> date;  // none: the series ends with this occurrence
  TaskRecurrenceRule rule;
};

std::string cycleRuleIdOf(const TaskRow& row) {
  if (!row.recurrenceRuleId) throw StateError("A recurring Task must reference a recurrence rule.");
  return *row.recurrenceRuleId;
}

// The occurrence being handled: the task's occurrence day, else its day, else
// the local day of the write (a UTC date would be a day off near midnight).
CalendarDay cycleOccurrenceOn(const TaskRow& row, Instant instant) {
  if (row.recurrenceInstanceOn) {
    if (const auto day = parseDateOnly(*row.recurrenceInstanceOn)) return *day;
    throw FormatError("Unreadable occurrence day \"" + *row.recurrenceInstanceOn + "\".");
  }
  if (const auto day = parseDateOnly(row.whenOn)) return *day;
  return LocalCalendarDay::dateOnly(instant);
}

CycleStamp cycleStampOf(const LocalTaskScope& scope, const TaskRow& row, Instant instant) {
  const std::string ruleId = cycleRuleIdOf(row);
  const CalendarDay occurrenceOn = cycleOccurrenceOn(row, instant);
  return {formatStorageTimestamp(instant), recurrenceOccurrenceId(scope.accessScopeId, occurrenceOn, ruleId),
          formatDateOnly(occurrenceOn), ruleId};
}

std::string laterDay(CalendarDay day, std::int64_t days) {
  return formatDateOnly(CalendarDay{std::chrono::sys_days{day} + std::chrono::days{days}});
}

}  // namespace

TaskCycleTaskValues TaskRepositoryImpl::taskCycleValues(const TaskRow& row) {
  return {row.status,     row.completedAt,  row.canceledAt, row.archivedAt,   row.whenKind,
          row.whenOn,     row.whenSlot,     row.todaySortKey, row.deadlineOn, row.reminderTime,
          row.recurrenceInstanceOn, row.recurrenceRuleId};
}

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

TaskCycleState TaskRepositoryImpl::readCycleState(const std::string& occurrenceId, const std::string& ruleId,
                                                  const std::string& taskId) {
  TaskCycleState state;
  if (const auto row = readTaskRow(taskId)) state.taskValues = taskCycleValues(*row);
  const auto rules = database_.recurrenceRules().select("WHERE id = ? AND access_scope_id = ?", {ruleId, scope_.accessScopeId});
  if (!rules.empty()) state.ruleIsActive = rules.front().isActive;
  const auto occurrences =
      database_.recurrenceOccurrences().select("WHERE id = ? AND access_scope_id = ?", {occurrenceId, scope_.accessScopeId});
  if (!occurrences.empty()) {
    const auto& o = occurrences.front();
    state.occurrence = TaskCycleOccurrence{o.recurrenceRuleId, o.taskId, o.occurrenceOn, o.status, o.handledAt};
  }
  state.checklist = checklistSnapshots({taskId});
  return state;
}

namespace {

// The rule of the row and the date its next cycle would take if the current
// occurrence were handled at the instant.
NextCycle nextCycleFor(TaskRepositoryImpl& repository, Instant instant, const TaskRow& row) {
  const std::string ruleId = cycleRuleIdOf(row);
  const std::string& scope = repository.scope().accessScopeId;
  auto& database = repository.database();
  const auto rules = database.recurrenceRules().select("WHERE id = ? AND access_scope_id = ?", {ruleId, scope});
  if (rules.empty()) throw StateError("Missing recurrence rule: " + ruleId);
  TaskRecurrenceRule rule = mapTaskRecurrenceRuleRecord(rules.front());
  const auto counted = database.select(
      "SELECT COUNT(*) AS n FROM recurrence_occurrences WHERE recurrence_rule_id = ? AND access_scope_id = ?",
      {ruleId, scope});
  const std::int64_t handled = counted.front().integer("n");
  const auto next = nextTaskRecurrenceDate(cycleOccurrenceOn(row, instant), handled + 1,
                                           LocalCalendarDay::dateOnly(instant), rule);
  return {next, std::move(rule)};
}

}  // namespace

namespace {

// Runs the body between two readings of what the cycle may change.
TaskCycleReceipt writeCycle(TaskRepositoryImpl& repository, const TaskRow& row, const CycleStamp& stamp,
                            const std::function<void()>& body) {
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
  return occurrenceRowOf(scope, stamp.occurrenceId, {stamp.ruleId, row.id, stamp.occurrenceOn, status, stamp.handledAt},
                         stamp.handledAt);
}

// The row becomes an ordinary finished task: no rule, reminder or occurrence
// day; its rule row stays, switched off.
void finishCycleTask(TaskRepositoryImpl& repository, const std::optional<std::string>& archivedAt, const TaskRow& row,
                     const CycleStamp& stamp, TaskRecurrenceOccurrenceStatus occurrence) {
  const bool completed = occurrence == TaskRecurrenceOccurrenceStatus::completed;
  TaskCycleTaskValues values = TaskRepositoryImpl::taskCycleValues(row);
  values.status = completed ? TaskStatus::completed : TaskStatus::canceled;
  values.completedAt = completed ? std::optional(stamp.handledAt) : std::nullopt;
  values.canceledAt = completed ? std::nullopt : std::optional(stamp.handledAt);
  values.archivedAt = archivedAt;
  values.reminderTime.reset();
  values.recurrenceInstanceOn.reset();
  values.recurrenceRuleId.reset();

  const std::string& scope = repository.scope().accessScopeId;
  RecurrenceRulesCompanion off;
  off.isActive = false;
  off.updatedAt = stamp.handledAt;
  repository.database().recurrenceRules().update(off, "id = ? AND access_scope_id = ?", {stamp.ruleId, scope});
  repository.database().tasks().update(TaskRepositoryImpl::taskCycleCompanion(values, stamp.handledAt),
                                       "id = ? AND access_scope_id = ?", {row.id, scope});
}

// Active again on the next date, with the rule's deadline offset and reminder,
// and the checklist unticked.
void moveCycleTaskTo(TaskRepositoryImpl& repository, CalendarDay next, const TaskRow& row,
                     const TaskRecurrenceRule& rule, const CycleStamp& stamp) {
  const TaskWhenColumns when =
      mapTaskWhenValue(TaskWhenDate{next, row.whenSlot}, repository.today(), [&] { return repository.nextSortKey(); });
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
  repository.database().execute(
      "UPDATE task_checklist_items SET completed_at = NULL, updated_at = ? WHERE access_scope_id = ? AND task_id = ? "
      "AND deleted_at IS NULL AND completed_at IS NOT NULL",
      {stamp.handledAt, scope, row.id});
  repository.database().tasks().update(TaskRepositoryImpl::taskCycleCompanion(values, stamp.handledAt),
                                       "id = ? AND access_scope_id = ?", {row.id, scope});
}

}  // namespace

TaskCycleReceipt TaskRepositoryImpl::advanceRecurringTaskInWrite(Instant instant, const TaskRow& row,
                                                                 TaskRecurrenceOccurrenceStatus occurrence) {
  const NextCycle next = nextCycleFor(*this, instant, row);
  const CycleStamp stamp = cycleStampOf(scope_, row, instant);
  return writeCycle(*this, row, stamp, [&] {
    const auto handled = database_.recurrenceOccurrences().select(
        "WHERE recurrence_rule_id = ? AND occurrence_on = ? AND access_scope_id = ?",
        {stamp.ruleId, stamp.occurrenceOn, scope_.accessScopeId});
    if (!handled.empty()) {
      throw TaskFailureException(
          TaskConflictFailure{"Recurring Task occurrence has already been handled: " + stamp.occurrenceId});
    }
    database_.recurrenceOccurrences().insert(occurrenceRow(scope_, row, stamp, occurrence));
    if (next.date) {
      moveCycleTaskTo(*this, *next.date, row, next.rule, stamp);
    } else {
      finishCycleTask(*this, row.archivedAt, row, stamp, occurrence);
    }
  });
}

TaskCycleReceipt TaskRepositoryImpl::stopRecurringTaskInWrite(Instant instant, const TaskRow& row,
                                                              TaskRecurrenceOccurrenceStatus occurrence) {
  const CycleStamp stamp = cycleStampOf(scope_, row, instant);
  return writeCycle(*this, row, stamp, [&] {
    // An occurrence already handled on that day is replaced.
    database_.execute(
        "DELETE FROM recurrence_occurrences WHERE access_scope_id = ? AND (id = ? OR (recurrence_rule_id = ? AND "
        "occurrence_on = ?))",
        {scope_.accessScopeId, stamp.occurrenceId, stamp.ruleId, stamp.occurrenceOn});
    database_.recurrenceOccurrences().insert(occurrenceRow(scope_, row, stamp, occurrence));
    finishCycleTask(*this, std::nullopt, row, stamp, occurrence);
  });
}

Result<TaskStatusReceipt, TaskFailure> TaskRepositoryImpl::skipTaskOccurrence(const std::string& taskId) {
  return runWrite([&] {
    const TaskRow row = requireTaskRow(*this, taskId);
    if (!row.recurrenceRuleId) {
      throw TaskFailureException(TaskValidationFailure{"Only recurring Tasks have occurrences to skip."});
    }
    return TaskStatusReceipt{{}, {advanceRecurringTaskInWrite(utcNow(), row, TaskRecurrenceOccurrenceStatus::skipped)}};
  });
}

Result<std::optional<CalendarDay>, TaskFailure> TaskRepositoryImpl::nextCycleDateOf(const std::string& taskId) {
  try {
    const TaskRow row = requireTaskRow(*this, taskId);
    if (!row.recurrenceRuleId) throw TaskFailureException(TaskValidationFailure{"Only recurring Tasks have a next cycle."});
    return nextCycleFor(*this, utcNow(), row).date;
  } catch (...) {
    return std::unexpected(mapTaskError(std::current_exception()));
  }
}

}  // namespace velmo
