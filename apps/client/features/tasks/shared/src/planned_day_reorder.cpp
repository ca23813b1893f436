/*
 * Builds reorders for the today and tomorrow lists. The stored order is read from the system list.
 * When moved tasks cross into another section, the write also gives them a planned day and time
 * slot. StoredOrderReorder runs the read and write, and the two factories fix the list, the day
 * offset and which section ids map to which slot.
 */
#include "velmo/task_list_shared/controllers/planned_day_reorder.h"

namespace velmo {

// Returns no changes when there is no destination section or the move stays in its source section.
// Otherwise the day is today plus dayOffset, so offset 1 gives tomorrow. A section without a slot
// entry maps to the day slot, and every moved task gets the same date and slot.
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
    : reorder_(
          std::move(services),
          [listId](TaskRepository& tasks, CalendarDay today) {
            // readStoredOrder throws if the list delivers nothing while subscribed.
            return readStoredOrder(tasks.watchSystemTaskListTasks(listId, today));
          },
          [dayOffset, slots = std::move(slotBySectionId)](TaskRepository& tasks, const TaskReorderEvent& event,
                                                          const std::vector<std::string>& order, CalendarDay today) {
            // Both lists write through reorderTodayTasks, with dates computed from the today
            // passed to the write.
            return tasks.reorderTodayTasks(event.taskIds, order,
                                           plannedDayReorderWhenByTaskId(today, dayOffset, event, slots));
          }) {}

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

}  // namespace velmo
