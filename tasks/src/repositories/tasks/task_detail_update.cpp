// The editor's save of one task: every field, its children and optionally a
// new home, in one write with one receipt. Later steps win where two write the
// same column: a set repeat moves the when to its start day, a destination
// rewrites the home and the sort key.

#include "task_recurring_redate.h"
#include "task_status_rows.h"
#include "write_failures.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/mappers/task_deadline_mapper.h"
#include "velmo/tasks/mappers/task_detail_mapper.h"
#include "velmo/tasks/mappers/task_when_mapper.h"
#include "velmo/tasks/requests/task_request_validation.h"

namespace velmo {
namespace {

// A when counts as dated only if whenDate finds a date in it.
bool isDated(const OptionalTaskWhen& when) { return whenDate(when) != nullptr; }

// The when the task will have after this save: the patched value, nothing when cleared, and
// otherwise the stored when rebuilt from its three columns. It is computed once from the unwritten
// row, so every later step sees the request's when.
OptionalTaskWhen resultingWhen(const TaskFieldPatch<TaskWhenValue>& patch, const TaskRow& row) {
  if (const auto* set = patchedValue(patch)) return *set;
  if (std::holds_alternative<TaskFieldClear>(patch)) return std::nullopt;
  return mapTaskWhenStorageRecord(row.whenKind, row.whenOn, row.whenSlot);
}

// Writes the home type and empties all three ids; callers set the id they need afterwards.
void clearHome(TasksCompanion& change, TaskHomeType home) {
  change.homeType = home;
  change.areaId = std::optional<std::string>();
  change.projectId = std::optional<std::string>();
  change.sectionId = std::optional<std::string>();
}

// A task that gets a when leaves the Inbox; other homes stay.
void leaveInboxWhenPlanned(TasksCompanion& change, const TaskRow& row, const OptionalTaskWhen& when) {
  // Only an Inbox row that gets a when moves, to none.
  if (row.homeType == TaskHomeType::inbox && when) clearHome(change, TaskHomeType::none);
}

}  // namespace

// A target counts only if it exists in the scope, is active and is not deleted. A section must
// also belong to the chosen project. Inbox, none and every list need no check. A failed check ends
// in failNotFound with the kind and id.
void TaskRepositoryImpl::validateMovementDestination(const TaskMovementDestination& destination) {
  auto live = [&](const char* table, const std::string& id, const std::string& extra, SqlArgs extraArgs) {
    SqlArgs args{id, scope_.accessScopeId};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return !database_.select(std::string("SELECT 1 FROM ") + table +
                                 " WHERE id = ? AND access_scope_id = ? AND status = 'active' AND deleted_at IS NULL" +
                                 extra,
                             args)
                .empty();
  };
  if (const auto* area = std::get_if<TaskMovementArea>(&destination)) {
    if (!live("areas", area->areaId, "", {})) failNotFound("area", area->areaId);
  } else if (const auto* project = std::get_if<TaskMovementProject>(&destination)) {
    if (!live("projects", project->projectId, "", {})) failNotFound("project", project->projectId);
    // A project move without a section checks the project alone.
    if (project->sectionId && !live("project_sections", *project->sectionId, " AND project_id = ?", {project->projectId})) {
      failNotFound("project section", *project->sectionId);
    }
  }
}

// Without a rule id there is nothing recorded to collide with. Otherwise the day is refused if an
// occurrence row already exists for that rule on it.
void TaskRepositoryImpl::refuseHandledOccurrenceDay(const std::optional<std::string>& ruleId, CalendarDay day) {
  if (!ruleId) return;
  const auto handled = database_.select(
      "SELECT 1 FROM recurrence_occurrences WHERE recurrence_rule_id = ? AND occurrence_on = ? AND access_scope_id = ?",
      {*ruleId, formatDateOnly(day), scope_.accessScopeId});
  if (!handled.empty()) {
    failValidation(handledOccurrenceDayMessage(formatDateOnly(day)));
  }
}

// The request is validated before any row is read. Checklist snapshots are on, so checklist edits
// land in the receipt, and the task row is read inside the body, after the before snapshot.
Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::updateTaskDetails(const TaskDetailUpdateRequest& request) {
  return runWrite([&] {
    if (auto valid = assertTaskDetailUpdateRequest(request); !valid) failValidation(valid.error().message);
    return receiptAround(
        {request.taskId}, [&] { persistTaskDetailUpdate(request, requireTaskRow(*this, request.taskId)); }, true);
  });
}

// Each step writes its own companion in one transaction, in this order, so a later step overwrites
// an earlier one on a shared column.
void TaskRepositoryImpl::persistTaskDetailUpdate(const TaskDetailUpdateRequest& request, const TaskRow& row) {
  const Instant now = utcNow();
  const std::string nowText = formatStorageTimestamp(now);
  const std::string& id = row.id;
  auto updateTask = [&](const TasksCompanion& change) {
    database_.tasks().update(change, "id = ? AND access_scope_id = ?", {id, scope_.accessScopeId});
  };
  database_.transaction([&] {
    // A bad destination fails before any column is written.
    if (request.destination) validateMovementDestination(*request.destination);
    const OptionalTaskWhen when = resultingWhen(request.when, row);

    updateTask(taskDetailCompanion(mapTaskDetailUpdate(row.notes, request), nowText));

    if (!std::holds_alternative<TaskFieldUnchanged>(request.when)) {
      TasksCompanion change = taskWhenCompanion(mapTaskWhenValue(when, today(), [this] { return nextSortKey(); }), nowText);
      leaveInboxWhenPlanned(change, row, when);
      // An undated when cannot hold a reminder, so it is cleared here; the check below refuses
      // setting one.
      if (!isDated(when)) change.reminderTime = std::optional<std::string>();
      updateTask(change);
    }
    if (!std::holds_alternative<TaskFieldUnchanged>(request.deadline)) {
      updateTask(taskDeadlineCompanion(mapTaskDeadlinePatch(request.deadline), nowText));
    }
    if (!std::holds_alternative<TaskFieldUnchanged>(request.reminderTime)) {
      const auto* reminder = patchedValue(request.reminderTime);
      // The reminder is checked against the resulting when, so a request that dates the task and
      // sets a reminder passes, while one that sets a reminder on an undated task fails the whole
      // save.
      if (reminder && !isDated(when)) failValidation(std::string(kReminderNeedsDatedWhenMessage));
      TasksCompanion change;
      change.reminderTime = reminder ? formatReminderTime(*reminder) : std::nullopt;
      change.updatedAt = nowText;
      updateTask(change);
    }
    // Runs after the when step, so a set repeat replaces the request's when with the rule's start
    // day.
    persistRecurrenceUpdate(nowText, request.recurrence, row);
    if (request.tagIds) syncTaskTags(now, nowText, *request.tagIds, id);
    if (request.checklist) syncTaskChecklistItems(now, nowText, *request.checklist, id, row.sortKey);
    if (request.attachments) syncTaskAttachments(now, nowText, *request.attachments, id);
    // Last, so its home and sort key win over the Inbox exit written by the when and repeat steps.
    if (request.destination) persistDestinationHomeUpdate(*request.destination, nowText, id, when);
  });
}

// A clear detaches the rule and empties the instance day; the reminder is cleared only when a rule
// was attached. An unchanged patch writes nothing.
void TaskRepositoryImpl::persistRecurrenceUpdate(const std::string& nowText, const TaskFieldPatch<TaskRecurrenceRule>& patch,
                                                 const TaskRow& row) {
  auto updateTask = [&](const TasksCompanion& change) {
    database_.tasks().update(change, "id = ? AND access_scope_id = ?", {row.id, scope_.accessScopeId});
  };
  if (std::holds_alternative<TaskFieldClear>(patch)) {
    TasksCompanion change;
    change.recurrenceRuleId = std::optional<std::string>();
    change.recurrenceInstanceOn = std::optional<std::string>();
    change.updatedAt = nowText;
    if (row.recurrenceRuleId) change.reminderTime = std::optional<std::string>();
    updateTask(change);
    if (row.recurrenceRuleId) {
      // The rule row stays, switched off.
      RecurrenceRulesCompanion off;
      off.isActive = false;
      off.updatedAt = nowText;
      database_.recurrenceRules().update(off, "id = ? AND access_scope_id = ?", {*row.recurrenceRuleId, scope_.accessScopeId});
    }
    return;
  }
  const auto* set = patchedValue(patch);
  if (!set) return;
  // A copy, so a missing id can be filled in.
  TaskRecurrenceRule rule = *set;
  // A rule without id rewrites the task's own rule row.
  if (!rule.id) rule.id = row.recurrenceRuleId;
  // Its first occurrence must still be open, or the task could never be completed.
  refuseHandledOccurrenceDay(rule.id, rule.startOn);
  // A brand-new rule gets its id only after the check, which has no rule id to look up for it.
  if (!rule.id) rule.id = newAppId(utcNow());
  upsertRecurrenceRule(rule, nowText);

  // The start day keeps the task's current slot.
  const OptionalTaskWhen startDay = TaskWhenDate{rule.startOn, row.whenSlot};
  TasksCompanion change = taskWhenCompanion(mapTaskWhenValue(startDay, today(), [this] { return nextSortKey(); }), nowText);
  // Dating an Inbox task takes it out of the Inbox; only the home type is written.
  if (row.homeType == TaskHomeType::inbox) change.homeType = TaskHomeType::none;
  // A rule without a reminder leaves the task's reminder as earlier steps left it.
  if (rule.reminderTime) change.reminderTime = formatReminderTime(*rule.reminderTime);
  change.recurrenceRuleId = rule.id;
  change.recurrenceInstanceOn = formatDateOnly(rule.startOn);
  updateTask(change);
}

// An Inbox destination with a when gives home none, because a dated task leaves the Inbox; without
// a when the task goes to the Inbox and loses its Today key. Lists return before any write, so
// they keep the sort key.
void TaskRepositoryImpl::persistDestinationHomeUpdate(const TaskMovementDestination& destination,
                                                      const std::string& nowText, const std::string& taskId,
                                                      const OptionalTaskWhen& when) {
  TasksCompanion change;
  if (std::holds_alternative<TaskMovementInbox>(destination)) {
    clearHome(change, when ? TaskHomeType::none : TaskHomeType::inbox);
    if (!when) change.todaySortKey = std::optional<std::string>();
  } else if (const auto* area = std::get_if<TaskMovementArea>(&destination)) {
    clearHome(change, TaskHomeType::area);
    change.areaId = std::optional(area->areaId);
  } else if (const auto* project = std::get_if<TaskMovementProject>(&destination)) {
    clearHome(change, TaskHomeType::project);
    change.projectId = std::optional(project->projectId);
    change.sectionId = project->sectionId;
  } else if (std::holds_alternative<TaskMovementNone>(destination)) {
    clearHome(change, TaskHomeType::none);
  } else {
    return;  // lists are no homes
  }
  // A fresh sort key puts the task on top of its new home.
  change.sortKey = nextSortKey();
  change.updatedAt = nowText;
  database_.tasks().update(change, "id = ? AND access_scope_id = ?", {taskId, scope_.accessScopeId});
}

}  // namespace velmo
