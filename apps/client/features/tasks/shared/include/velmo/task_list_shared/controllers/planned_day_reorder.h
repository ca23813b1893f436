#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "velmo/base/storage_facade.h"
#include "velmo/task_list_shared/controllers/stored_order_reorder.h"
#include "velmo/task_list_shared/controllers/task_write_recorder.h"
#include "velmo/task_list_shared/models/task_list/task_reorder_events.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The new When of each moved task when it changed section: the list's day in
// the destination's slot (the whole day for a section missing from the map).
// Empty for a move within one section.
std::map<std::string, OptionalTaskWhen> plannedDayReorderWhenByTaskId(
    CalendarDay today, int dayOffset, const TaskReorderEvent& event,
    const std::map<std::string, TaskWhenSlot>& slotBySectionId);

// Stores a reorder of Today or Tomorrow: the new order and the When of tasks
// moved into another time of day, as one "Reorder Tasks" step. Each reorder
// waits for the one before it, then reads the list's full stored order and
// writes the keys in the same storage job, so nothing can commit between the
// read and the write and queued reorders compose.
class PlannedDayReorder {
 public:
  using Services = StoredOrderReorder::Services;

  PlannedDayReorder(Services services, SystemTaskListId listId, int dayOffset,
                    std::map<std::string, TaskWhenSlot> slotBySectionId);
  static PlannedDayReorder forToday(Services services);
  static PlannedDayReorder forTomorrow(Services services);

  // Answers whether the reorder was written; a failure has been shown then.
  void apply(TaskReorderEvent event, TaskListPaneReady visible, std::function<void(bool)> done = {}) {
    reorder_.apply(std::move(event), std::move(visible), std::move(done));
  }

 private:
  StoredOrderReorder reorder_;
};

}  // namespace velmo
