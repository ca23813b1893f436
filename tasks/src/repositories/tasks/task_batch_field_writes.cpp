// The when, deadline or tags of several tasks, several requests in one
// undoable write. A task named by several requests gets the last one's values.

#include "id_list.h"
#include "task_recurring_redate.h"
#include "task_status_rows.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/mappers/task_deadline_mapper.h"
#include "velmo/tasks/mappers/task_when_mapper.h"
#include "velmo/tasks/requests/task_request_validation.h"
#include "write_failures.h"

namespace velmo {
namespace {

// Joins every request's task ids in request order and keeps duplicates; this joined list is what
// receiptAround is given below.
template <class Request>
std::vector<std::string> idsOf(const std::vector<Request>& requests) {
  std::vector<std::string> ids;
  for (const auto& request : requests) ids.insert(ids.end(), request.taskIds.begin(), request.taskIds.end());
  return ids;
}

// Checks every request before anything is written, then applies them in
// order between the two snapshots of one receipt.
template <class Request, class Check, class Apply>
TaskFieldsReceipt applyRequests(TaskRepositoryImpl& repository, const std::vector<Request>& requests, Check check,
                                Apply apply) {
  for (const auto& request : requests) {
    if (auto valid = check(request); !valid) failValidation(valid.error().message);
  }
  return repository.receiptAround(idsOf(requests), [&] {
    for (const auto& request : requests) {
      // Ids are made distinct within each request, and a request whose list comes out empty opens
      // no transaction. Each request gets its own transaction in order, so when requests A and
      // then B both name task t, B's values are written last.
      const auto ids = TaskRepositoryImpl::distinctIds(request.taskIds);
      if (!ids.empty()) repository.database().transaction([&] { apply(request, ids); });
    }
  });
}

}  // namespace

Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::updateTasksWhenRequests(
    const std::vector<TaskWhenUpdateRequest>& requests) {
  return runWrite([&] {
    return applyRequests(*this, requests, assertTaskWhenUpdateRequest,
                         [&](const TaskWhenUpdateRequest& request, const std::vector<std::string>& ids) {
                           persistTaskWhenUpdates(request.when, ids);
                         });
  });
}

// A single request is a batch of one, so it goes through the same checks, receipt and write path.
Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::updateTasksWhen(const TaskWhenUpdateRequest& request) {
  return updateTasksWhenRequests({request});
}

// The timestamp, today's day and the task rows are read once for all ids before any update. Each
// row's home type tested below is therefore its value before this write.
void TaskRepositoryImpl::persistTaskWhenUpdates(const OptionalTaskWhen& when, const std::vector<std::string>& ids) {
  const std::string nowText = formatStorageTimestamp(utcNow());
  const CalendarDay day = today();
  const auto rows = requireTaskRows(*this, ids);
  const auto* date = whenDate(when);
  // A RecurringRedate is built over all rows only when the when carries a date. Without one,
  // reminder times are cleared further down.
  const auto redate = date ? std::optional(RecurringRedate::of(*this, rows, date->date)) : std::nullopt;
  for (const auto& row : rows) {
    // Keys drawn task by task, so the last id lands on top of Today.
    TasksCompanion change = taskWhenCompanion(mapTaskWhenValue(when, day, [this] { return nextSortKey(); }), nowText);
    // Giving an Inbox task a when takes it out of the Inbox: its home becomes none and its area,
    // project and section are cleared. Clearing the when leaves an Inbox task where it is, and
    // tasks homed elsewhere keep their home.
    if (row.homeType == TaskHomeType::inbox && when) {
      change.homeType = TaskHomeType::none;
      change.areaId = std::optional<std::string>();
      change.projectId = std::optional<std::string>();
      change.sectionId = std::optional<std::string>();
    }
    if (redate) {
      redate->addTo(change, row, nowText);
    } else {
      change.reminderTime = std::optional<std::string>();  // someday or anytime has no moment for it
    }
    // Each row gets its own update because its today sort key and redate values differ from task
    // to task.
    database_.tasks().update(change, "id = ? AND access_scope_id = ?", {row.id, scope_.accessScopeId});
  }
}

Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::updateTasksDeadlineRequests(
    const std::vector<TaskDeadlineUpdateRequest>& requests) {
  return runWrite([&] {
    return applyRequests(*this, requests, assertTaskDeadlineUpdateRequest,
                         [&](const TaskDeadlineUpdateRequest& request, const std::vector<std::string>& ids) {
                           // The returned rows are discarded; the call runs before the update, so
                           // any failure it raises stops the request before the deadline is
                           // written.
                           requireTaskRows(*this, ids);
                           // One statement covers every id because all tasks take the same
                           // deadline columns and timestamp, so no per-row loop is needed here,
                           // unlike the when update.
                           database_.tasks().update(
                               taskDeadlineCompanion(mapTaskDeadlinePatch(request.deadline),
                                                     formatStorageTimestamp(utcNow())),
                               std::string("access_scope_id = ? AND id") + kInIdList,
                               {scope_.accessScopeId, idListArgument(ids)});
                         });
  });
}

Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::updateTasksDeadline(const TaskDeadlineUpdateRequest& request) {
  return updateTasksDeadlineRequests({request});
}

Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::updateTasksTagsRequests(
    const std::vector<TaskTagsUpdateRequest>& requests) {
  return runWrite([&] {
    return applyRequests(*this, requests, assertTaskTagsUpdateRequest,
                         [&](const TaskTagsUpdateRequest& request, const std::vector<std::string>& ids) {
                           requireTaskRows(*this, ids);
                           const std::string nowText = formatStorageTimestamp(utcNow());
                           // ensureTagIds turns the names into tag ids, reviving or creating tags
                           // as needed. syncTagLinks then makes exactly these the live tags of
                           // every task, so tags are replaced, not added to.
                           syncTagLinks(ids, ensureTagIds(request.tagIds, nowText), nowText);
                         });
  });
}

}  // namespace velmo
