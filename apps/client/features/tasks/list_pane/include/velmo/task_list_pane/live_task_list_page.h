#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "velmo/app_undo/workspace_feedback_ports.h"
#include "velmo/base/storage_facade.h"
#include "velmo/data/providers/async_value.h"
#include "velmo/task_list_pane/task_list_pane_controller.h"
#include "velmo/task_list_shared/controllers/stored_order_reorder.h"
#include "velmo/task_list_shared/controllers/task_list_write_intents.h"

namespace velmo {

// The list writes' toasts over the app's toast port.
class AppTaskListToasts final : public TaskListToasts {
 public:
  explicit AppTaskListToasts(std::shared_ptr<AppToasts> toasts) : toasts_(std::move(toasts)) {}
  void show(TaskListToast toast) override;

 private:
  std::shared_ptr<AppToasts> toasts_;
};

// What a list page needs of the open account.
struct TaskListPageServices {
  StorageFacade<LocalDataCore>* storage = nullptr;
  TaskWriteRecorder* recorder = nullptr;
  TaskListToasts* toasts = nullptr;
  std::function<CalendarDay()> today;
  // Finished tasks still shown from this instant on; none: not shown.
  std::function<std::optional<Instant>()> finishedSince;
  std::function<std::string()> dateLocaleName;
};

// One list page's data and writes: its live list from the repositories (read
// on the storage thread, mapped on the UI thread; a reload keeps the last
// list), its write intents and its reorders. Hands the pane its inputs.
class LiveTaskListPage {
 public:
  // What a list's read depends on, read on the UI thread when the list opens.
  struct ReadWindow {
    CalendarDay today;
    std::optional<Instant> finishedSince;
  };
  // Opens the list on the storage thread.
  using OpenList = std::function<Observable<TaskList>(LocalDataCore&, const ReadWindow&)>;
  // A sectioned list's sections of the open tasks.
  using SectionsOf = std::function<std::vector<TaskSection>(const TaskList& openTasks)>;

  LiveTaskListPage(TaskListPageServices services, TaskListConfig config, OpenList open,
                   std::optional<StoredOrderReorder::ReadOrder> readOrder,
                   std::optional<StoredOrderReorder::WriteOrder> writeOrder, std::function<void()> onChange,
                   SectionsOf sectionsOf = {});
  ~LiveTaskListPage();
  LiveTaskListPage(const LiveTaskListPage&) = delete;
  LiveTaskListPage& operator=(const LiveTaskListPage&) = delete;

  // The Inbox: its configuration, live list and reorders.
  static std::unique_ptr<LiveTaskListPage> inbox(TaskListPageServices services, std::function<void()> onChange);

  const TaskListPaneState& state() const { return state_; }
  const TaskListConfig& config() const { return config_; }
  const std::shared_ptr<TaskListWriteIntents>& writes() const { return writes_; }
  // The pane's inputs over the current state.
  TaskListPaneInputs paneInputs() const;
  // Reads the list again after an error.
  void retry();

 private:
  void start();
  void map();

  TaskListPageServices services_;
  TaskListConfig config_;
  OpenList open_;
  SectionsOf sectionsOf_;
  std::unique_ptr<StoredOrderReorder> reorder_;
  std::function<void()> onChange_;
  std::shared_ptr<TaskListWriteIntents> writes_;
  AsyncValue<TaskList> result_ = AsyncLoading{};
  std::shared_ptr<const TaskList> last_;
  TaskListPaneState state_ = TaskListPaneLoading{};
  Subscription watch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
