/*
 * Registers the factories that build task list pane sources for the system lists, keyed by list
 * name. A factory receives the app context and a change callback and returns a source that owns a
 * controller: a SystemListController for the simple lists, or an Upcoming or Logbook controller.
 * paneInputs turns the controller's current state into what the pane renders, and retry
 * re-requests failed loads. The Upcoming and Logbook sources also register their controller in
 * SystemListPageControllers for the page models and announce every change, so the QML pages
 * refresh along with the pane.
 */
#include "velmo/system_lists_qml/system_list_pane_sources.h"

#include "velmo/system_lists_qml/system_list_page_controllers.h"

#include "velmo/system_lists/system_list_catalogue.h"
#include "velmo/system_lists/system_list_controller.h"
#include "velmo/system_lists/tomorrow_review.h"
#include "velmo/task_list_pane/task_list_app_services.h"

namespace velmo {

namespace {

void announce() { SystemListPageControllers::announce(); }

// Optional services are called only when present; today is always taken, so the today service must
// be set.
SystemListInputs inputsOf(TaskListAppContext& context) {
  const auto& services = context.services();
  SystemListInputs inputs{.today = services.today()};
  if (services.finishedSince) inputs.finishedSince = services.finishedSince();
  if (services.enabledTimeOfDaySlots) inputs.slots = services.enabledTimeOfDaySlots();
  return inputs;
}

// Falls back to en_US when the services give no locale.
std::string localeOf(TaskListAppContext& context) {
  return context.services().dateLocaleName ? context.services().dateLocaleName() : std::string("en_US");
}

// Today, Tomorrow (with its review), Deadlines, Anytime and Someday.
class SystemListSource final : public TaskListPaneSource {
 public:
  // The locale is read once here and captured by value, so a later locale change is not seen by
  // this controller.
  SystemListSource(TaskListAppContext& context, SystemList list, std::function<void()> onChange)
      : controller_({context.services().storage, &context.recorder(), &context.listToasts(),
                     [locale = localeOf(context)] { return locale; }},
                    list, inputsOf(context)) {
    if (list == SystemList::tomorrow) {
      // Only the Tomorrow list gets a review; it is given a copy of onChange before onChange is
      // moved into the controller below, and swapping these two steps would hand the review an
      // empty function.
      review_ = std::make_unique<TomorrowReview>(*context.services().storage, controller_.inputs().today, onChange);
    }
    controller_.setOnChanged(std::move(onChange));
  }

  TaskListPaneInputs paneInputs() const override {
    TaskListPaneInputs inputs;
    inputs.config = taskListConfigFor(controller_.list());
    // With a review, the pane shows the review's sectioned state built from the controller's state
    // instead of the plain state.
    inputs.state = review_ ? review_->sections(controller_.state(), {}, false).state : controller_.state();
    inputs.writes = controller_.writes();
    // The callback may outlive this source; it holds only a weak reference to alive_, which dies
    // with the source, so a late reorder reports false instead of touching a destroyed controller.
    inputs.callbacks.onReorder = [controller = &controller_, alive = std::weak_ptr<bool>(alive_)](
                                     const TaskReorderEvent& event, const TaskListPaneReady& rendered,
                                     PaneDone<bool> done) {
      if (!alive.lock()) return done(false);
      controller->applyReorder(event, rendered, std::move(done));
    };
    return inputs;
  }

  void retry() override {
    controller_.retry();
    // Review loads are retried only when they failed, so a working part is not reloaded.
    if (review_ && review_->dueTomorrowFailed()) review_->retryDueTomorrow();
    if (review_ && review_->stillOpenTodayFailed()) review_->retryStillOpenToday();
  }

 private:
  // mutable because paneInputs is const yet hands out callbacks that write through a non-const
  // pointer to the controller.
  mutable SystemListController controller_;  // the pane's callbacks write through it
  std::unique_ptr<TomorrowReview> review_;
  // Exists only to be observed through weak pointers; its value is never read.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class UpcomingSource final : public TaskListPaneSource {
 public:
  UpcomingSource(TaskListAppContext& context, std::function<void()> onChange)
      : controller_({context.services().storage, &context.recorder(), &context.listToasts(), context.services().ui},
                    UpcomingInputs{.today = context.services().today(),
                                   .finishedSince = context.services().finishedSince
                                                        ? context.services().finishedSince()
                                                        : std::nullopt,
                                   .localeName = localeOf(context)}) {
    // Wraps onChange so each controller change also tells the page models, which hold no direct
    // link to the pane.
    controller_.setOnChanged([onChange = std::move(onChange)] {
      if (onChange) onChange();
      announce();
    });
    // Registered after setOnChanged so the page models see a fully set-up controller.
    SystemListPageControllers::setUpcoming(&controller_);
    announce();
  }
  // Clears the registry before controller_ is destroyed, so page models stop reaching it.
  ~UpcomingSource() override {
    SystemListPageControllers::clearUpcoming(&controller_);
    announce();
  }

  TaskListPaneInputs paneInputs() const override {
    TaskListPaneInputs inputs;
    inputs.config = taskListConfigFor(SystemList::upcoming);
    inputs.state = controller_.agenda().state;
    inputs.writes = controller_.writes();
    inputs.taskDropMode = TaskListTaskDropMode::sectionMembership;
    // A drop on a day's section plans the tasks for the day its header was built for.
    inputs.callbacks.onTaskMembershipDrop = [controller = &controller_, alive = std::weak_ptr<bool>(alive_)](
                                                const TaskSectionMembershipDropEvent& event, PaneDone<bool> done) {
      if (!alive.lock()) return done(false);
      const auto& headers = controller->agenda().headers;
      // Only sections whose header is an UpcomingDayHeader accept drops; an unknown section id or
      // another header kind answers false without rescheduling.
      const auto header = headers.find(event.destinationSectionId);
      const auto* day = header == headers.end() ? nullptr : std::get_if<UpcomingDayHeader>(&header->second);
      if (!day) return done(false);
      controller->rescheduleTasks(event.taskIds, day->date, std::move(done));
    };
    return inputs;
  }

  void retry() override { controller_.retry(); }

 private:
  mutable UpcomingController controller_;  // the pane's callbacks write through it
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Registers its controller for the logbook page model the same way as the Upcoming source; it
// installs no pane callbacks, so it needs no liveness flag.
class LogbookSource final : public TaskListPaneSource {
 public:
  LogbookSource(TaskListAppContext& context, std::function<void()> onChange)
      : controller_({context.services().storage, &context.recorder(), &context.listToasts(), context.services().clock},
                    LogbookInputs{.today = context.services().today(), .localeName = localeOf(context)}) {
    controller_.setOnChanged([onChange = std::move(onChange)] {
      if (onChange) onChange();
      announce();
    });
    SystemListPageControllers::setLogbook(&controller_);
    announce();
  }
  ~LogbookSource() override {
    SystemListPageControllers::clearLogbook(&controller_);
    announce();
  }

  TaskListPaneInputs paneInputs() const override {
    TaskListPaneInputs inputs;
    inputs.config = taskListConfigFor(SystemList::logbook);
    inputs.state = controller_.view().pane;
    inputs.writes = controller_.writes();
    return inputs;
  }

  void retry() override { controller_.retry(); }

 private:
  LogbookController controller_;
};

}  // namespace

void registerSystemListPaneSources() {
  for (const auto list : {SystemList::today, SystemList::tomorrow, SystemList::deadlines, SystemList::anytime,
                          SystemList::someday}) {
    // The list's path minus its first character becomes the registered name, so a path "/x"
    // registers as "x".
    const std::string name(systemListInfo(list).path.substr(1));
    // Each call of the factory builds a new source, so every opened pane owns its own controller.
    registerTaskListPaneSource(name, [list](TaskListAppContext& context, std::function<void()> onChange) {
      return std::make_unique<SystemListSource>(context, list, std::move(onChange));
    });
  }
  registerTaskListPaneSource("upcoming", [](TaskListAppContext& context, std::function<void()> onChange) {
    return std::make_unique<UpcomingSource>(context, std::move(onChange));
  });
  registerTaskListPaneSource("logbook", [](TaskListAppContext& context, std::function<void()> onChange) {
    return std::make_unique<LogbookSource>(context, std::move(onChange));
  });
}

}  // namespace velmo
