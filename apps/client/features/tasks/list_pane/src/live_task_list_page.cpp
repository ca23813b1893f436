/*
 * Keeps one task list page live. A storage watch, opened during construction and reopened by
 * retry, feeds each emitted list or error into result_. map() then turns result_ into the pane
 * state and calls onChange. The constructor also creates the shared write intents, and creates a
 * StoredOrderReorder only when both an order reader and an order writer are given; paneInputs
 * exposes that as the reorder callback. The watch and reorder callbacks hold weak references to
 * alive_, so they do nothing once the page is gone. AppTaskListToasts adapts the list's toast
 * requests to info-tone app toasts.
 */
#include "velmo/task_list_pane/live_task_list_page.h"

#include "velmo/base/errors.h"
#include "velmo/task_list_shared/mappers/task_list_mappers.h"

namespace velmo {

void AppTaskListToasts::show(TaskListToast toast) {
  std::optional<AppToastAction> action;
  // The action is attached only when the toast carries a callback. A label with no callback gives
  // a toast without an action.
  if (toast.action) action = AppToastAction{toast.actionLabel, std::move(toast.action)};
  toasts_->show(AppToast{.id = std::move(toast.id),
                         .tone = AppToastTone::info,
                         .title = std::move(toast.title),
                         .action = std::move(action),
                         .duration = toast.duration});
}

LiveTaskListPage::LiveTaskListPage(TaskListPageServices services, TaskListConfig config, OpenList open,
                                   std::optional<StoredOrderReorder::ReadOrder> readOrder,
                                   std::optional<StoredOrderReorder::WriteOrder> writeOrder,
                                   std::function<void()> onChange, SectionsOf sectionsOf)
    : services_(std::move(services)),
      config_(std::move(config)),
      open_(std::move(open)),
      sectionsOf_(std::move(sectionsOf)),
      onChange_(std::move(onChange)),
      writes_(std::make_shared<TaskListWriteIntents>(TaskListWriteIntents::Services{
          services_.storage, services_.recorder, services_.toasts, services_.today,
          services_.dateLocaleName ? services_.dateLocaleName : [] { return std::string("en_US"); }})) {
  // Reordering needs both directions of stored order. If either is missing, reorder_ stays null
  // and paneInputs offers no onReorder.
  if (readOrder && writeOrder) {
    reorder_ = std::make_unique<StoredOrderReorder>(
        StoredOrderReorder::Services{services_.storage, services_.recorder, services_.today}, std::move(*readOrder),
        std::move(*writeOrder));
  }
  // start() runs last, so the watch callbacks, which call map(), find every member already
  // initialised.
  start();
}

// Sets the shared flag to false before the members are destroyed. The callbacks in this file test
// whether their weak_ptr to alive_ still locks.
LiveTaskListPage::~LiveTaskListPage() { *alive_ = false; }

std::unique_ptr<LiveTaskListPage> LiveTaskListPage::inbox(TaskListPageServices services,
                                                          std::function<void()> onChange) {
  return std::make_unique<LiveTaskListPage>(
      std::move(services), taskListConfigFor(SystemList::inbox),
      [](LocalDataCore& core, const ReadWindow& window) {
        return core.tasks->watchInboxTasks(window.finishedSince, window.today);
      },
      [](TaskRepository& tasks, CalendarDay) { return readStoredOrder(tasks.watchInboxTasks()); },
      [](TaskRepository& tasks, const TaskReorderEvent& event, const std::vector<std::string>& order, CalendarDay) {
        return tasks.reorderInboxTasks(event.taskIds, order);
      },
      std::move(onChange));
}

void LiveTaskListPage::start() {
  // Cancels any earlier watch first, so a retry never leaves two watches writing into result_.
  watch_.cancel();
  const std::weak_ptr<bool> weak = alive_;
  // The window is taken once per start. Today and the finished cutoff stay fixed until the next
  // retry reopens the watch.
  const ReadWindow window{services_.today(), services_.finishedSince ? services_.finishedSince() : std::nullopt};
  watch_ = services_.storage->watch<TaskList>(
      // A list that cannot even be opened (no account, a damaged table)
      // answers with its error, so the page shows it with "Try again".
      [open = open_, window](LocalDataCore& core) -> Observable<TaskList> {
        return Observable<TaskList>([&core, open, window](Observer<TaskList> out) -> Subscription {
          try {
            // A missing task repository is raised as a StateError. The catch below turns it into
            // an error emission, so no exception leaves the observable.
            if (!core.tasks) throw StateError("No account is open.");
            return open(core, window).subscribe(out);
          } catch (...) {
            out.error(std::current_exception());
            // Returns an empty Subscription, because nothing was subscribed.
            return Subscription();
          }
        });
      },
      [this, weak](std::shared_ptr<const TaskList> list) {
        if (!weak.lock()) return;
        // last_ keeps the latest good list, so map() can still build sections from it while a
        // later error is current.
        last_ = list;
        result_ = AsyncData<TaskList>{*list};
        map();
      },
      [this, weak](std::exception_ptr error) {
        if (!weak.lock()) return;
        // An error leaves last_ as it was. Only retry clears it.
        result_ = AsyncError{error};
        map();
      });
}

void LiveTaskListPage::map() {
  const auto since = services_.finishedSince ? services_.finishedSince() : std::nullopt;
  TaskListPaneMapping mapping;
  if (sectionsOf_) {
    // Sections come from the current value, or else from the last good list, so an error after a
    // good read keeps its sections.
    const auto* list = valueOf(result_) ? valueOf(result_) : last_.get();
    // Only the second part that splitFinishedTasks returns, using the finished cutoff, is passed
    // to sectionsOf_.
    if (list) mapping.sections = sectionsOf_(splitFinishedTasks(*list, since).second);
  }
  state_ = mapTaskListPaneState(config_.bodyMode, since, config_.title, result_, mapping, last_.get());
  if (onChange_) onChange_();
}

void LiveTaskListPage::retry() {
  // Clearing last_ before map() makes the page show plain loading without stale rows. start() then
  // reopens the watch.
  result_ = AsyncLoading{};
  last_.reset();
  map();
  start();
}

TaskListPaneInputs LiveTaskListPage::paneInputs() const {
  TaskListPaneInputs inputs;
  inputs.config = config_;
  inputs.state = state_;
  inputs.writes = writes_;
  if (reorder_) {
    inputs.callbacks.onReorder = [reorder = reorder_.get(), weak = std::weak_ptr<bool>(alive_)](
                                     const TaskReorderEvent& event, const TaskListPaneReady& visible,
                                     PaneDone<bool> done) {
      // If the page is already gone, the callback answers false, so the caller's done is still
      // called.
      if (!weak.lock()) return done(false);
      reorder->apply(event, visible, std::move(done));
    };
  }
  return inputs;
}

}  // namespace velmo
