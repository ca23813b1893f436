#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "velmo/system_lists/facade_watch.h"
#include "velmo/system_lists/planned_day_sections.h"
#include "velmo/task_list_shared/controllers/planned_day_reorder.h"
#include "velmo/task_list_shared/controllers/stored_order_reorder.h"
#include "velmo/task_list_shared/controllers/task_list_write_intents.h"

namespace velmo {

// What a list's page hands its controller besides the data: the day, how
// long finished tasks stay, the preferred times of day, and the active view.
struct SystemListInputs {
  CalendarDay today;
  std::optional<Instant> finishedSince;
  std::set<TaskWhenSlot> slots{TaskWhenSlot::evening};
  TaskFilter filter;            // the view's effective filters; empty: none
  bool viewBlocksReorder = false;  // the active view sorts or groups
};

// The controller of a built-in list other than Upcoming: it watches the
// list's stream through the data facade for the given day, maps it into the
// pane's state (Today and Tomorrow in their times of day), writes its manual
// reorders one after another and carries the shared write intents.
class SystemListController {
 public:
  struct Services {
    StorageFacade<LocalDataCore>* storage;
    TaskWriteRecorder* recorder;
    TaskListToasts* toasts;
    std::function<std::string()> dateLocaleName;
  };

  SystemListController(Services services, SystemList list, SystemListInputs inputs);

  SystemList list() const { return list_; }
  const TaskListPaneState& state() const { return state_; }
  // Called on the UI thread after every new state.
  void setOnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  // A new day or finished-since moment reads the list again; the rest maps again.
  void setInputs(SystemListInputs inputs);
  const SystemListInputs& inputs() const { return inputs_; }

  // Reads the list again, only while the error state stands.
  void retry();

  // Answers whether a reorder was written: never for a list ordered by date,
  // a view that sorts or groups, a list not ready, or (Tomorrow) a move from
  // or into the review or of a task the list does not hold.
  void applyReorder(TaskReorderEvent event, std::optional<TaskListPaneReady> visible, std::function<void(bool)> done);

  const std::shared_ptr<TaskListWriteIntents>& writes() const { return writes_; }

 private:
  void openStream();
  void mapState();
  bool allowsReorder(const TaskReorderEvent& event, const TaskListPaneReady& visible) const;

  SystemList list_;
  SystemListInputs inputs_;
  // The day writes and queued reorders read when their turn comes; shared,
  // since a "Try again" may outlive the controller.
  std::shared_ptr<CalendarDay> day_;
  TaskListPaneState state_ = TaskListPaneLoading{};
  std::function<void()> changed_;
  std::shared_ptr<TaskListWriteIntents> writes_;
  std::optional<PlannedDayReorder> plannedDayReorder_;
  std::optional<StoredOrderReorder> manualReorder_;
  FacadeWatch<TaskList> tasks_;
};

// The pane state of a list's tasks: finished tasks split off by
// `finishedSince`, the view's filter applied (base count and ids of the
// unfiltered list kept), and Today's or Tomorrow's sections.
TaskListPaneReady systemListReadyState(SystemList list, const TaskList& tasks, const SystemListInputs& inputs);

}  // namespace velmo
