#include "velmo/task_list_shared/controllers/planned_day_reorder.h"

#include "velmo/task_list_shared/controllers/fields_write_attempt.h"

namespace velmo {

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
  auto attempt = std::make_shared<FieldsWriteAttempt>();
  attempt->storage = services_->storage;
  attempt->recorder = services_->recorder;
  attempt->today = services_->today;
  attempt->write = [listId = listId_, dayOffset = dayOffset_, slots = slotBySectionId_, event = std::move(event),
                    visible = std::move(visible)](TaskRepositoryImpl& tasks, CalendarDay today) {
    const auto order =
        orderedTaskIdsAfterVisibleReorder(event, storedListOrder(tasks.watchSystemTaskListTasks(listId, today)), visible);
    return tasks.reorderTodayTasks(event.taskIds, order, plannedDayReorderWhenByTaskId(today, dayOffset, event, slots));
  };
  attempt->enqueueOn(queue_, std::move(done));
}

}  // namespace velmo
