#include "velmo/task_list_shared/controllers/planned_day_reorder.h"

#include "velmo/base/errors.h"

namespace velmo {

namespace {

constexpr const char* kReorderFailureText = "Unable to reorder tasks.";
constexpr const char* kReorderLabel = "Reorder Tasks";

std::vector<std::string> storedOrder(TaskRepository& tasks, SystemTaskListId listId, CalendarDay today) {
  // The live list reads the whole list at once when subscribed.
  std::optional<std::vector<std::string>> ids;
  std::exception_ptr failure;
  auto subscription = tasks.watchSystemTaskListTasks(listId, today).subscribe(
      [&](const TaskList& list) {
        ids.emplace();
        for (const auto& task : list) ids->push_back(task->id);
      },
      [&](std::exception_ptr error) { failure = error; });
  if (!ids) std::rethrow_exception(failure ? failure : std::make_exception_ptr(StateError("The list was not read.")));
  return *ids;
}

struct ReorderAttempt : std::enable_shared_from_this<ReorderAttempt> {
  std::shared_ptr<const PlannedDayReorder::Services> services;
  SystemTaskListId listId;
  int dayOffset;
  std::map<std::string, TaskWhenSlot> slots;
  TaskReorderEvent event;
  TaskListPaneReady visible;
  std::function<void(bool)> answer;

  void run(bool retried) {
    const CalendarDay today = services->today();
    auto self = shared_from_this();
    services->storage->run(
        [self, today](LocalDataCore& core) -> Result<TaskFieldsReceipt, TaskFailure> {
          if (!core.tasks) return std::unexpected(TaskFailure(TaskStorageFailure{}));
          try {
            const auto order = orderedTaskIdsAfterVisibleReorder(
                self->event, storedOrder(*core.tasks, self->listId, today), self->visible);
            return core.tasks->reorderTodayTasks(
                self->event.taskIds, order,
                plannedDayReorderWhenByTaskId(today, self->dayOffset, self->event, self->slots));
          } catch (...) {
            return std::unexpected(mapTaskError(std::current_exception()));
          }
        },
        std::function<void(std::expected<Result<TaskFieldsReceipt, TaskFailure>, std::exception_ptr>)>(
            [self, retried](std::expected<Result<TaskFieldsReceipt, TaskFailure>, std::exception_ptr> answer) {
              const Result<TaskFieldsReceipt, TaskFailure> result =
                  answer ? std::move(*answer) : std::unexpected(mapTaskError(answer.error()));
              if (result) {
                if (!result->isEmpty()) self->services->recorder->recordTaskFields(*result, kReorderLabel);
              } else {
                self->services->recorder->showWriteFailure(result.error(), kReorderFailureText,
                                                           [self] { self->run(true); });
              }
              if (!retried && self->answer) std::exchange(self->answer, {})(result.has_value());
            }));
  }
};

}  // namespace

std::map<std::string, OptionalTaskWhen> plannedDayReorderWhenByTaskId(
    CalendarDay today, int dayOffset, const TaskReorderEvent& event,
    const std::map<std::string, TaskWhenSlot>& slotBySectionId) {
  if (!event.destinationSectionId || event.destinationSectionId == event.sourceSectionId) return {};
  const CalendarDay day{std::chrono::sys_days{today} + std::chrono::days{dayOffset}};
  const auto slot = slotBySectionId.find(*event.destinationSectionId);
  const TaskWhenDate when{day, slot == slotBySectionId.end() ? TaskWhenSlot::day : slot->second};
  std::map<std::string, OptionalTaskWhen> whens;
  for (const auto& id : event.taskIds) whens.emplace(id, when);
  return whens;
}

PlannedDayReorder::PlannedDayReorder(Services services, SystemTaskListId listId, int dayOffset,
                                     std::map<std::string, TaskWhenSlot> slotBySectionId)
    : services_(std::make_shared<const Services>(std::move(services))),
      listId_(listId),
      dayOffset_(dayOffset),
      slotBySectionId_(std::move(slotBySectionId)) {}

PlannedDayReorder PlannedDayReorder::forToday(Services services) {
  return PlannedDayReorder(std::move(services), SystemTaskListId::today, 0,
                           {{"this-morning", TaskWhenSlot::morning},
                            {"this-afternoon", TaskWhenSlot::afternoon},
                            {"this-evening", TaskWhenSlot::evening}});
}

PlannedDayReorder PlannedDayReorder::forTomorrow(Services services) {
  return PlannedDayReorder(std::move(services), SystemTaskListId::tomorrow, 1,
                           {{"tomorrow-morning", TaskWhenSlot::morning},
                            {"tomorrow-afternoon", TaskWhenSlot::afternoon},
                            {"tomorrow-evening", TaskWhenSlot::evening}});
}

void PlannedDayReorder::apply(TaskReorderEvent event, TaskListPaneReady visible, std::function<void(bool)> done) {
  auto attempt = std::make_shared<ReorderAttempt>();
  attempt->services = services_;
  attempt->listId = listId_;
  attempt->dayOffset = dayOffset_;
  attempt->slots = slotBySectionId_;
  attempt->event = std::move(event);
  attempt->visible = std::move(visible);
  queue_.enqueue<bool>(
      [attempt](std::function<void(bool)> complete) {
        attempt->answer = std::move(complete);
        attempt->run(false);
      },
      std::move(done));
}

}  // namespace velmo
