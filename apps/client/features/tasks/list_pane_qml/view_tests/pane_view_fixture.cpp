/*
 * Backs QML view tests of the task list pane with a real, in-memory local database. open builds a
 * storage facade with a fixed clock and day, an undo history and undo commands, and a toast
 * recorder, then installs them as the TaskListAppContextHub services, so panes in the tests open
 * over them. The constructor registers a today pane source that merges a live Today page with the
 * account's active projects. Helpers seed tasks and projects and read back status and inbox titles
 * by running closures on the facade and capturing the answer from its callback. reset rebuilds
 * everything over a fresh database.
 */
#include "pane_view_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <chrono>
#include <sstream>

#include "velmo/task_list_shared/mappers/task_list_mappers.h"

namespace velmo {

namespace {

constexpr const char* kScope = "user-1";
const CalendarDay kToday = std::chrono::year{2026} / 10 / 21;
const Instant kNow = Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{9};

// Reads a year, one separator character, a month, another separator and a day. Any read failure,
// including empty text, yields nullopt, so addTask then sets no deadline.
std::optional<CalendarDay> parseDay(const QString& text) {
  int y = 0;
  unsigned m = 0;
  unsigned d = 0;
  char dash = 0;
  std::istringstream in(text.toStdString());
  if (!(in >> y >> dash >> m >> dash >> d)) return std::nullopt;
  return std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d};
}

// today and evening use the fixed test day; anything that is neither a keyword nor a parsable day,
// such as empty text, means no when.
OptionalTaskWhen whenOf(const QString& text) {
  if (text == QLatin1String("today")) return TaskWhenDate{kToday, TaskWhenSlot::day};
  if (text == QLatin1String("evening")) return TaskWhenDate{kToday, TaskWhenSlot::evening};
  if (text == QLatin1String("someday")) return TaskWhenSomeday{};
  if (const auto day = parseDay(text)) return TaskWhenDate{*day, TaskWhenSlot::day};
  return std::nullopt;
}

// Breadcrumbs and caught errors are dropped.
class DiscardingDiagnostics final : public WorkspaceDiagnostics {
 public:
  void breadcrumb(const std::string&, const std::string&, const BreadcrumbData&) override {}
  void reportCaughtError(std::exception_ptr, const std::string&) override {}
};

}  // namespace

// Records the toasts that are shown. show replaces any toast with the same id and moves it to the
// end; both methods emit toastsChanged on the fixture.
class PaneViewFixture::Toasts final : public AppToasts {
 public:
  explicit Toasts(PaneViewFixture& owner) : owner_(owner) {}
  void show(AppToast toast) override {
    std::erase_if(shown, [&](const AppToast& t) { return t.id == toast.id; });
    shown.push_back(std::move(toast));
    Q_EMIT owner_.toastsChanged();
  }
  void dismiss(std::string_view id) override {
    std::erase_if(shown, [&](const AppToast& t) { return t.id == id; });
    Q_EMIT owner_.toastsChanged();
  }
  std::vector<AppToast> shown;

 private:
  PaneViewFixture& owner_;
};

// Today in its time-of-day sections, as its page will show it, with the
// account's active projects in its projects block.
static std::unique_ptr<TaskListPaneSource> todaySource(TaskListAppContext& context, std::function<void()> onChange) {
  class Today final : public TaskListPaneSource {
   public:
    Today(TaskListAppContext& context, std::function<void()> onChange)
        : page_(std::make_unique<LiveTaskListPage>(
              context.pageServices(), taskListConfigFor(SystemList::today),
              [](LocalDataCore& core, const LiveTaskListPage::ReadWindow& window) {
                return core.tasks->watchSystemTaskListTasks(SystemTaskListId::today, window.today);
              },
              std::nullopt, std::nullopt, onChange,
              [](const TaskList& open) {
                return buildSystemTaskListTimeOfDaySections(open, {TaskWhenSlot::evening}, todaySectionNames());
              })) {
      // Each emission replaces projects_ with id and title only, leaving the area empty, then
      // calls onChange so the pane model pulls paneInputs again.
      projectsWatch_ = context.services().storage->watch<std::vector<Project>>(
          [](LocalDataCore& core) { return core.projects->watchActiveProjects(); },
          [this, onChange](std::shared_ptr<const std::vector<Project>> projects) {
            projects_.clear();
            for (const auto& project : *projects) projects_.push_back({project.id, project.title, std::nullopt});
            if (onChange) onChange();
          });
    }
    // Enables the projects block in the config, and fills the projects only when the page's state
    // is ready.
    TaskListPaneInputs paneInputs() const override {
      auto inputs = page_->paneInputs();
      inputs.config.projects = TaskListProjectsConfig{};
      if (auto* ready = std::get_if<TaskListPaneReady>(&inputs.state)) ready->projects = projects_;
      return inputs;
    }

   private:
    std::unique_ptr<LiveTaskListPage> page_;
    std::vector<TaskListProject> projects_;
    Subscription projectsWatch_;
  };
  return std::make_unique<Today>(context, std::move(onChange));
}

// The source is registered before open installs the context, so a pane model that reopens finds
// the today factory.
PaneViewFixture::PaneViewFixture(QObject* parent) : QObject(parent), toasts_(std::make_shared<Toasts>(*this)) {
  registerTaskListPaneSource("today", todaySource);
  open();
}

PaneViewFixture::~PaneViewFixture() {
  // The hub is cleared first so that pane models drop the context before the commands and history
  // are disposed.
  TaskListAppContextHub::set(std::nullopt);
  if (commands_) commands_->dispose();
  if (history_) history_->dispose();
}

void PaneViewFixture::open() {
  TaskListAppContextHub::set(std::nullopt);
  if (commands_) commands_->dispose();
  if (history_) history_->dispose();
  // Both clocks derive from kNow, so tests always see the same time and day.
  const RepositoryClocks clocks{[] { return kNow; },
                                [] { return LocalDateTime{std::chrono::floor<std::chrono::seconds>(kNow).time_since_epoch()}; }};
  facade_ = std::make_unique<StorageFacade<LocalDataCore>>(storageThread_, uiThread_, [this, clocks] {
    // Each open makes a new in-memory database, which is what gives reset a clean slate.
    return openLocalDataCore(":memory:", storageThread_, LocalTaskScope{kScope, kScope}, clocks);
  });
  history_ = AppUndoHistory::create();
  auto selection = std::make_shared<TaskListSelectionRequests>();
  auto diagnostics = std::make_shared<DiscardingDiagnostics>();
  commands_ = UndoCommands::create(history_, *facade_, WorkspaceFeedback{toasts_, diagnostics}, selection);
  TaskListAppServices services;
  services.storage = facade_.get();
  services.ui = &timers_;
  services.clock = [] { return kNow; };
  services.today = [] { return kToday; };
  services.toasts = toasts_;
  services.diagnostics = diagnostics;
  services.undo = commands_;
  services.selectionRequests = selection;
  // Reads hideRightAway_ at call time, so tests can change it without reopening.
  services.hidesCompletedRightAway = [this] { return hideRightAway_; };
  // Only the evening slot is enabled, matching the evening section built by todaySource.
  services.enabledTimeOfDaySlots = [] { return std::set<TaskWhenSlot>{TaskWhenSlot::evening}; };
  services.dateLocaleName = [] { return std::string("en_US"); };
  TaskListAppContextHub::set(std::move(services));
}

void PaneViewFixture::reset() {
  toasts_->shown.clear();
  open();
  Q_EMIT toastsChanged();
}

QString PaneViewFixture::addTask(const QString& title, const QString& when, const QString& deadline,
                                 const QStringList& tags) {
  // Seeded tasks always go to the inbox.
  TaskRepositoryCreateRequest request{.title = title.toStdString(), .placement = TaskCreateInboxPlacement{}};
  request.when = whenOf(when);
  request.deadline = parseDay(deadline);
  for (const auto& tag : tags) request.tags.push_back(tag.toStdString());
  QString id;
  // The callback fills the local id by reference, and the method returns it right after run, so it
  // relies on run delivering the answer first. On any failure the id stays empty.
  facade_->run([request](LocalDataCore& core) { return core.tasks->createTaskWithReceipt(request); },
               std::function<void(std::expected<Result<TaskCreateReceipt, TaskFailure>, std::exception_ptr>)>(
                   [&](std::expected<Result<TaskCreateReceipt, TaskFailure>, std::exception_ptr> answer) {
                     // The id is taken from the first task in the receipt.
                     if (answer && *answer) id = QString::fromStdString((*answer)->tasks.front().id);
                   }));
  return id;
}

QString PaneViewFixture::status(const QString& taskId) {
  QString status;
  facade_->run(
      [id = taskId.toStdString()](LocalDataCore& core) -> std::string {
        const auto task = core.tasks->readTaskById(id);
        if (!task || !*task) return "missing";
        // Trashed is reported before the task's status.
        if ((*task)->isTrashed) return "deleted";
        switch ((*task)->status) {
          case TaskStatus::active: return "active";
          case TaskStatus::completed: return "completed";
          case TaskStatus::canceled: return "canceled";
        }
        return "?";
      },
      std::function<void(std::expected<std::string, std::exception_ptr>)>(
          [&](std::expected<std::string, std::exception_ptr> answer) {
            if (answer) status = QString::fromStdString(*answer);
          }));
  return status;
}

QStringList PaneViewFixture::inboxTitles() {
  QStringList titles;
  facade_->run(
      [](LocalDataCore& core) {
        std::vector<std::string> all;
        // The subscription lives only inside the closure, so the titles are whatever the watch
        // delivered before the closure returns.
        auto subscription = core.tasks->watchInboxTasks().subscribe([&](const TaskList& list) {
          all.clear();
          for (const auto& task : list) all.push_back(task->title);
        });
        return all;
      },
      std::function<void(std::expected<std::vector<std::string>, std::exception_ptr>)>(
          [&](std::expected<std::vector<std::string>, std::exception_ptr> answer) {
            if (!answer) return;
            for (const auto& title : *answer) titles.push_back(QString::fromStdString(title));
          }));
  return titles;
}

QString PaneViewFixture::addProject(const QString& title) {
  QString id;
  facade_->run([name = title.toStdString()](LocalDataCore& core) { return core.projects->createProject(name); },
               std::function<void(std::expected<Result<Project, TaskFailure>, std::exception_ptr>)>(
                   [&](std::expected<Result<Project, TaskFailure>, std::exception_ptr> answer) {
                     if (answer && *answer) id = QString::fromStdString((*answer)->id);
                   }));
  return id;
}

void PaneViewFixture::undo() { commands_->undo(); }

void PaneViewFixture::pressToast(const QString& title) {
  for (const auto& toast : toasts_->shown) {
    if (QString::fromStdString(toast.title) != title || !toast.action) continue;
    // The callback is copied first because dismiss erases the toast, and with it the element this
    // loop refers to. Only the first toast with that title and an action runs.
    auto run = toast.action->callback;
    toasts_->dismiss(toast.id);
    run();
    return;
  }
}

void PaneViewFixture::setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

// Empty mime data has no formats, which the pane model reads as noData.
void PaneViewFixture::clearClipboard() { QGuiApplication::clipboard()->setMimeData(new QMimeData()); }

QStringList PaneViewFixture::toastTitles() const {
  QStringList titles;
  for (const auto& toast : toasts_->shown) titles.push_back(QString::fromStdString(toast.title));
  return titles;
}

}  // namespace velmo
