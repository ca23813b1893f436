/*
 * Drives one system list's pane. It opens a watched task stream, the inbox stream or the
 * system-list stream for the current day, maps each update through systemListReadyState into
 * state_, and notifies changed_. The day is shared through day_ with the write intents and reorder
 * helpers, so when setInputs moves the day they see it without being rebuilt. Reorders go to a
 * planned-day helper for Today and Tomorrow, otherwise to a stored-order helper; allowsReorder
 * gates both.
 */
#include "velmo/system_lists/system_list_controller.h"

#include <algorithm>

#include "velmo/system_lists/system_list_catalogue.h"
#include "velmo/task_list_shared/mappers/task_list_mappers.h"

namespace velmo {

namespace {

bool isPlannedDay(SystemList list) { return list == SystemList::today || list == SystemList::tomorrow; }

// The Inbox orders its open tasks only; Anytime and Someday the whole list.
StoredOrderReorder::ReadOrder flatListOrderReader(std::optional<SystemTaskListId> listId) {
  return [listId](TaskRepository& tasks, CalendarDay today) {
    if (listId) return readStoredOrder(tasks.watchSystemTaskListTasks(*listId, today));
    return readStoredOrder(tasks.watchInboxTasks(std::nullopt, today).map([](const TaskList& list) {
      TaskList open;
      for (const auto& task : list) {
        if (task->status == TaskStatus::active) open.push_back(task);
      }
      return open;
    }));
  };
}

StoredOrderReorder::WriteOrder flatListOrderWriter(std::optional<SystemTaskListId> listId) {
  return [listId](TaskRepository& tasks, const TaskReorderEvent& event, const std::vector<std::string>& order,
                  CalendarDay) {
    return listId ? tasks.reorderSystemTaskListTasks(*listId, event.taskIds, order)
                  : tasks.reorderInboxTasks(event.taskIds, order);
  };
}

}  // namespace

// Splits finished from open tasks by inputs.finishedSince and filters both. When a filter is
// active it records the unfiltered open count and every unfiltered id as the base. For Today and
// Tomorrow, sections are built from the filtered tasks.
TaskListPaneReady systemListReadyState(SystemList list, const TaskList& tasks, const SystemListInputs& inputs) {
  const auto& config = taskListConfigFor(list);
  auto [finished, open] = splitFinishedTasks(tasks, inputs.finishedSince);
  TaskListPaneReady ready{.tasks = filteredTasks(open, inputs.filter),
                          .bodyMode = config.bodyMode,
                          .completedTasks = filteredTasks(finished, inputs.filter)};
  if (inputs.filter) {
    ready.baseTaskCount = open.size();
    ready.baseTaskIds.emplace();
    for (const auto* part : {&open, &finished}) {
      for (const auto& task : *part) ready.baseTaskIds->insert(task->id);
    }
  }
  if (list == SystemList::today) ready.sections = buildTodayTaskSections(ready.tasks, inputs.slots);
  if (list == SystemList::tomorrow) ready.sections = buildTomorrowTaskSections(ready.tasks, inputs.slots);
  // Rebuilding the flat list from the sections keeps ready.tasks in the same order the sections
  // show.
  if (isPlannedDay(list)) ready.tasks = tasksOfSections(ready.sections);
  return ready;
}

// day_ is a shared pointer, so the lambdas given to the helpers always read the latest day and
// keep it alive themselves. tasks_ calls mapState on each update through a capture of this.
SystemListController::SystemListController(Services services, SystemList list, SystemListInputs inputs)
    : list_(list),
      inputs_(std::move(inputs)),
      day_(std::make_shared<CalendarDay>(inputs_.today)),
      writes_(std::make_shared<TaskListWriteIntents>(
          TaskListWriteIntents::Services{services.storage, services.recorder, services.toasts,
                                         [day = day_] { return *day; }, services.dateLocaleName})),
      tasks_(*services.storage, [this] { mapState(); }) {
  const auto today = [day = day_] { return *day; };
  if (list == SystemList::today) {
    plannedDayReorder_.emplace(PlannedDayReorder::forToday({services.storage, services.recorder, today}));
  } else if (list == SystemList::tomorrow) {
    plannedDayReorder_.emplace(PlannedDayReorder::forTomorrow({services.storage, services.recorder, today}));
  } else if (taskListConfigFor(list).taskList.dnd.reorderEnabled) {
    manualReorder_.emplace(StoredOrderReorder::Services{services.storage, services.recorder, today},
                           flatListOrderReader(systemListInfo(list).id), flatListOrderWriter(systemListInfo(list).id));
  }
  openStream();
}

void SystemListController::openStream() {
  const auto id = systemListInfo(list_).id;
  const CalendarDay day = inputs_.today;
  const auto since = inputs_.finishedSince;
  // The inbox stream depends on finishedSince and the system-list streams on the day only;
  // setInputs reopens on a change to either.
  if (id) {
    tasks_.open([id = *id, day](LocalDataCore& core) { return core.tasks->watchSystemTaskListTasks(id, day); });
  } else {
    tasks_.open([since, day](LocalDataCore& core) { return core.tasks->watchInboxTasks(since, day); });
  }
}

void SystemListController::mapState() {
  const std::string title(systemListInfo(list_).title);
  state_ = mapTasksAsyncToPaneState(
      title, [&](const TaskList& tasks) { return systemListReadyState(list_, tasks, inputs_); }, tasks_.state(),
      tasks_.last());
  if (changed_) changed_();
}

void SystemListController::setInputs(SystemListInputs inputs) {
  // Only a change of day or finishedSince reopens the stream; other inputs, such as the filter,
  // just remap the last tasks.
  const bool reread = inputs.today != inputs_.today || inputs.finishedSince != inputs_.finishedSince;
  inputs_ = std::move(inputs);
  *day_ = inputs_.today;
  if (reread) {
    openStream();
  }
  mapState();
}

void SystemListController::retry() {
  // Reopens only from the error state; any other state is left as it is.
  if (std::holds_alternative<TaskListPaneError>(state_)) tasks_.reopen();
}

// Tomorrow also refuses moves into or out of its review sections, and any move naming a task that
// is not among the visible pane's tasks.
bool SystemListController::allowsReorder(const TaskReorderEvent& event, const TaskListPaneReady& visible) const {
  if (!taskListConfigFor(list_).taskList.dnd.reorderEnabled || inputs_.viewBlocksReorder) return false;
  if (list_ != SystemList::tomorrow) return true;
  if (event.sourceSectionId && isTomorrowReviewSection(*event.sourceSectionId)) return false;
  if (event.destinationSectionId && isTomorrowReviewSection(*event.destinationSectionId)) return false;
  return std::ranges::all_of(event.taskIds, [&](const std::string& id) {
    return std::ranges::any_of(visible.tasks, [&](const auto& task) { return task->id == id; });
  });
}

void SystemListController::applyReorder(TaskReorderEvent event, std::optional<TaskListPaneReady> visible,
                                        std::function<void(bool)> done) {
  // A visible snapshot from the caller takes precedence over the controller's own state, so a
  // filtered or review-extended view is what gets checked.
  const auto* current = visible ? &*visible : readyOf(state_);
  if (!current || !allowsReorder(event, *current)) {
    if (done) done(false);
    return;
  }
  if (plannedDayReorder_) {
    plannedDayReorder_->apply(std::move(event), *current, std::move(done));
  } else {
    manualReorder_->apply(std::move(event), *current, std::move(done));
  }
}

}  // namespace velmo
