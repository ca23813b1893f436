/*
 * Wires the app-wide task list services into what list pages and panes need. It also keeps a
 * process-wide hub that holds the current context and the registered pane sources.
 * TaskListAppContext owns one undo recorder and one toast adapter, and lends raw pointers to them
 * through pageServices and paneServices. Those results must therefore not outlive the context.
 * TaskListAppContextHub::set replaces the context and emits it to subscribers, and
 * taskListPaneSource looks up factories by name, with a built-in Inbox factory.
 */
#include "velmo/task_list_pane/task_list_app_services.h"

namespace velmo {

TaskListAppContext::TaskListAppContext(TaskListAppServices services)
    : services_(std::move(services)),
      recorder_(std::make_unique<UndoTaskWriteRecorder>(services_.undo,
                                                        WorkspaceFeedback{services_.toasts, services_.diagnostics})),
      listToasts_(std::make_unique<AppTaskListToasts>(services_.toasts)) {}

TaskListPageServices TaskListAppContext::pageServices() {
  // The recorder and toast pointers point into recorder_ and listToasts_, which this context owns.
  return TaskListPageServices{services_.storage,  recorder_.get(),          listToasts_.get(),
                              services_.today,    services_.finishedSince, services_.dateLocaleName};
}

TaskListPaneServices TaskListAppContext::paneServices(TaskListClipboard* clipboard, TaskListPanePickers* pickers) {
  TaskListPaneServices pane;
  pane.ui = services_.ui;
  pane.clock = services_.clock;
  pane.today = services_.today;
  pane.toasts = services_.toasts;
  pane.recorder = recorder_.get();
  pane.hidesCompletedRightAway = services_.hidesCompletedRightAway;
  pane.enabledTimeOfDaySlots = services_.enabledTimeOfDaySlots;
  pane.editor = services_.editor;
  pane.clipboard = clipboard;
  pane.pickers = pickers;
  pane.selectionRequests = services_.selectionRequests;
  pane.revealRequests = services_.revealRequests;
  return pane;
}

bool TaskListAppContext::isProjectsExpanded(const std::string& listKey) const {
  // An app-supplied expansion store wins. Otherwise expansion lives only in collapsedThisRun_, so
  // every list starts expanded and collapses are forgotten when the context is dropped.
  if (services_.isProjectsExpanded) return services_.isProjectsExpanded(listKey);
  return !collapsedThisRun_.contains(listKey);
}

void TaskListAppContext::setProjectsExpanded(bool expanded, const std::string& listKey) {
  // Writes go to the same place that the read above uses, which keeps the two in step.
  if (services_.setProjectsExpanded) return services_.setProjectsExpanded(expanded, listKey);
  if (expanded) {
    collapsedThisRun_.erase(listKey);
  } else {
    collapsedThisRun_.insert(listKey);
  }
}

namespace {

struct Hub {
  std::shared_ptr<TaskListAppContext> current;
  Subject<std::shared_ptr<TaskListAppContext>> changes;
  std::map<std::string, TaskListPaneSourceFactory> sources;
};

Hub& hub() {
  // A function-local static, created on first use and shared by every caller.
  static Hub instance;
  return instance;
}

// The Inbox page's live list as a pane source.
class InboxSource final : public TaskListPaneSource {
 public:
  InboxSource(TaskListAppContext& context, std::function<void()> onChange)
      : page_(LiveTaskListPage::inbox(context.pageServices(), std::move(onChange))) {}
  TaskListPaneInputs paneInputs() const override { return page_->paneInputs(); }
  void retry() override { page_->retry(); }

 private:
  std::unique_ptr<LiveTaskListPage> page_;
};

}  // namespace

void TaskListAppContextHub::set(std::optional<TaskListAppServices> services) {
  // Every set makes a new context, even for the same services. An empty optional clears the
  // context, and subscribers then receive null.
  hub().current = services ? std::make_shared<TaskListAppContext>(std::move(*services)) : nullptr;
  hub().changes.emit(hub().current);
}

std::shared_ptr<TaskListAppContext> TaskListAppContextHub::current() { return hub().current; }

Observable<std::shared_ptr<TaskListAppContext>> TaskListAppContextHub::changes() { return hub().changes.observable(); }

void registerTaskListPaneSource(const std::string& name, TaskListPaneSourceFactory factory) {
  hub().sources[name] = std::move(factory);
}

std::optional<TaskListPaneSourceFactory> taskListPaneSource(const std::string& name) {
  // A factory registered under "inbox" takes precedence over the built-in one.
  if (name == "inbox" && !hub().sources.contains(name)) {
    return [](TaskListAppContext& context, std::function<void()> onChange) -> std::unique_ptr<TaskListPaneSource> {
      return std::make_unique<InboxSource>(context, std::move(onChange));
    };
  }
  const auto found = hub().sources.find(name);
  // Unknown names answer nullopt.
  if (found == hub().sources.end()) return std::nullopt;
  return found->second;
}

}  // namespace velmo
