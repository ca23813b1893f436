#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "velmo/app_undo/undo_commands.h"
#include "velmo/base/observable.h"
#include "velmo/task_list_pane/live_task_list_page.h"
#include "velmo/task_list_pane/task_list_pane_controller.h"
#include "velmo/task_list_pane/undo_task_write_recorder.h"

namespace velmo {

// What every list page needs of the app while an account is open. Start-up
// sets it once the account's repositories and undo service exist, and
// clears it when the account closes.
struct TaskListAppServices {
  StorageFacade<LocalDataCore>* storage = nullptr;
  Scheduler* ui = nullptr;  // the UI thread's timers
  UtcClock clock;
  std::function<CalendarDay()> today;
  std::shared_ptr<AppToasts> toasts;
  std::shared_ptr<WorkspaceDiagnostics> diagnostics;
  std::shared_ptr<UndoCommands> undo;
  std::shared_ptr<TaskListSelectionRequests> selectionRequests;
  std::shared_ptr<TaskListRevealRequests> revealRequests;
  std::function<bool()> hidesCompletedRightAway;
  std::function<std::set<TaskWhenSlot>()> enabledTimeOfDaySlots;
  // Finished tasks still listed from this instant on; none: not listed.
  std::function<std::optional<Instant>()> finishedSince;
  std::function<std::string()> dateLocaleName;
  TaskListPaneEditor* editor = nullptr;  // none until the editor is built
  // The preferences' projects blocks, by list key; without them a block
  // remembers its state for this run only.
  std::function<bool(const std::string& listKey)> isProjectsExpanded;
  std::function<void(bool expanded, const std::string& listKey)> setProjectsExpanded;
};

// The services with the pieces the list writes derive from them: the
// recorder over the undo service and the writes' toasts.
class TaskListAppContext {
 public:
  explicit TaskListAppContext(TaskListAppServices services);

  const TaskListAppServices& services() const { return services_; }
  TaskWriteRecorder& recorder() { return *recorder_; }
  TaskListToasts& listToasts() { return *listToasts_; }
  TaskListPageServices pageServices();
  // The pane's services, with the view's own clipboard and pickers.
  TaskListPaneServices paneServices(TaskListClipboard* clipboard, TaskListPanePickers* pickers);
  bool isProjectsExpanded(const std::string& listKey) const;
  void setProjectsExpanded(bool expanded, const std::string& listKey);

 private:
  TaskListAppServices services_;
  std::unique_ptr<UndoTaskWriteRecorder> recorder_;
  std::unique_ptr<AppTaskListToasts> listToasts_;
  std::set<std::string> collapsedThisRun_;
};

// The app's one current context; none while no account is open.
class TaskListAppContextHub {
 public:
  static void set(std::optional<TaskListAppServices> services);
  static std::shared_ptr<TaskListAppContext> current();
  static Observable<std::shared_ptr<TaskListAppContext>> changes();
};

// A list page's data as the pane takes it.
class TaskListPaneSource {
 public:
  virtual ~TaskListPaneSource() = default;
  virtual TaskListPaneInputs paneInputs() const = 0;
  // Reads the list again after its error.
  virtual void retry() {}
};

// Makes a page's source in a context; `onChange` is called on every new state.
using TaskListPaneSourceFactory =
    std::function<std::unique_ptr<TaskListPaneSource>(TaskListAppContext& context, std::function<void()> onChange)>;

// The sources panes open by name ("inbox" is built in); a page module
// registers its own before its pages load.
void registerTaskListPaneSource(const std::string& name, TaskListPaneSourceFactory factory);
std::optional<TaskListPaneSourceFactory> taskListPaneSource(const std::string& name);

}  // namespace velmo
