/*
 * Reorders tasks in the inbox, or in a system task list when a list id was given, by building a
 * FieldsWriteAttempt. Its write step reads the stored order, merges the visible reorder into it
 * and writes the result. The attempt is queued on queue_, so writes from successive apply calls
 * run in queue order, and done receives the boolean outcome.
 */
#include "velmo/task_list_shared/controllers/manual_list_reorder.h"

#include "velmo/task_list_shared/controllers/fields_write_attempt.h"

namespace velmo {

namespace {

// Keeps only active tasks, so the inbox order that the reorder is merged into leaves out completed
// and canceled rows.
Observable<TaskList> openTasksOnly(Observable<TaskList> list) {
  return list.map([](const TaskList& tasks) {
    TaskList open;
    for (const auto& task : tasks) {
      if (task->status == TaskStatus::active) open.push_back(task);
    }
    return open;
  });
}

}  // namespace

ManualListReorder::ManualListReorder(Services services, std::optional<SystemTaskListId> listId)
    : services_(std::make_shared<const Services>(std::move(services))), listId_(listId) {}

void ManualListReorder::apply(TaskReorderEvent event, TaskListPaneReady visible, std::function<void(bool)> done) {
  auto attempt = std::make_shared<FieldsWriteAttempt>();
  attempt->storage = services_->storage;
  attempt->recorder = services_->recorder;
  attempt->today = services_->today;
  // The lambda owns copies of listId, event and visible because it runs later on the queue. The
  // stored order is read inside the write when it runs, not when apply is called.
  attempt->write = [listId = listId_, event = std::move(event), visible = std::move(visible)](TaskRepositoryImpl& tasks,
                                                                                             CalendarDay today) {
    const auto list = listId ? tasks.watchSystemTaskListTasks(*listId, today)
                             : openTasksOnly(tasks.watchInboxTasks(std::nullopt, today));
    const auto order = orderedTaskIdsAfterVisibleReorder(event, storedListOrder(list), visible);
    return listId ? tasks.reorderSystemTaskListTasks(*listId, event.taskIds, order)
                  : tasks.reorderInboxTasks(event.taskIds, order);
  };
  attempt->enqueueOn(queue_, std::move(done));
}

}  // namespace velmo
