// Putting a reminder off by 10, 30 or 60 minutes from its stored time; past
// midnight the task moves to the next day with it.

#include "task_status_rows.h"
#include "write_failures.h"
#include "velmo/tasks/domain/reminder_rules.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/mappers/task_when_mapper.h"

namespace velmo {

Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::moveTaskReminderLater(std::chrono::microseconds delay,
                                                                               const std::string& taskId) {
  return runWrite([&] {
    return receiptAround({taskId}, [&] {
      const TaskRow row = requireTaskRow(*this, taskId);
      const Task task = hydrateTasks({row}).front();
      const auto later = laterReminder(task, delay);
      if (!later) failValidation(later.error().message);

      TasksCompanion change;
      change.reminderTime = formatReminderTime(later->reminderTime);
      change.updatedAt = formatStorageTimestamp(utcNow());
      if (task.when != OptionalTaskWhen(later->when)) {
        const auto when = mapTaskWhenValue(later->when, today(), [this] { return nextSortKey(); });
        change.whenKind = when.whenKind;
        change.whenOn = when.whenOn;
        change.whenSlot = when.whenSlot;
        change.todaySortKey = when.todaySortKey;
        // A repeating task's current occurrence moves with its day.
        if (row.recurrenceRuleId) change.recurrenceInstanceOn = when.whenOn;
      }
      database_.tasks().update(change, "id = ? AND access_scope_id = ?", {taskId, scope_.accessScopeId});
    });
  });
}

}  // namespace velmo
