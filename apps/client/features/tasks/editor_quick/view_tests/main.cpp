// Runs the editor's QML view tests (Qt Quick Test) over a real database on
// `:memory:`, with a fixed clock (Saturday 31 January 2026, 09:00 UTC) and
// the bundled fonts registered, as start-up does.

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "velmo/app_ui/app_fonts.h"
#include "velmo/base/worker_thread.h"
#include "velmo/task_editor_quick/task_editor_model.h"
#include "velmo/tasks/repositories/local_data_core.h"

// The QML modules are linked statically, so they must be imported for the engine to find them.
Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_EditorPlugin)

namespace velmo {

namespace {

const CalendarDay kToday = std::chrono::year{2026} / 1 / 31;
// 09:00 on kToday, the instant every clock in this file reports.
const Instant kNow = Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{9};

// Example: dayAfter(1) is 2026-02-01 and dayAfter(-1) is 2026-01-30.
CalendarDay dayAfter(int days) { return CalendarDay{std::chrono::sys_days{kToday} + std::chrono::days{days}}; }

// The undo service's side as far as the editor sees it: the labels it records.
class LabelRecorder final : public TaskWriteRecorder {
 public:
  // Write failures are dropped, so a failing write shows nothing in these tests.
  void showWriteFailure(const TaskFailure&, const std::string&, std::function<void()>) override {}
  UndoStepId recordTaskStatus(const TaskStatusReceipt&, const std::string& verb, bool) override { return add(verb); }
  UndoStepId recordStatusCorrection(const TaskStatusReceipt&, const std::string& label, const std::string&) override {
    return add(label);
  }
  std::optional<UndoStepId> recordTaskFields(const TaskFieldsReceipt&, const std::string& label) override {
    return add(label);
  }
  std::string taskEditStepLabel(const TaskFieldsReceipt&) override { return "Edit Task"; }
  UndoStepId recordActive(const std::vector<TrashItem>&, const std::string& label) override { return add(label); }
  UndoStepId recordDeleted(const TrashGroupReceipt&) override { return add("Move to Recently Deleted"); }
  // Every step is reported as present.
  bool hasUndoStep(UndoStepId) const override { return true; }
  void undoById(UndoStepId) override {}
  void tieToast(const std::string&, UndoStepId) override {}
  std::uint64_t claimCycleToast() override { return 0; }
  std::uint64_t currentCycleToast() const override { return 0; }
  void beginCompletionBatch(const std::string&) override {}
  void endCompletionBatch() override {}
  void undoCompletionBatch(std::function<void()> done) override {
    if (done) done();
  }

  QStringList labels;

 private:
  // Step ids are 1-based positions in labels, so the first recorded label gets id 1.
  UndoStepId add(const std::string& label) {
    labels.push_back(QString::fromStdString(label));
    return static_cast<UndoStepId>(labels.size());
  }
};

}  // namespace

// The database, the controller and the editor model the views test against.
class EditorFixture : public QObject {
  Q_OBJECT

 public:
  // The same InlineScheduler is used for both scheduler parameters. The fixture relies on storage
  // work finishing inside onCore, before the caller reads the captured results.
  EditorFixture()
      : facade_(scheduler_, scheduler_, [this] {
          // Repository clocks report kNow, and as local time the same instant floored to seconds.
          const RepositoryClocks clocks{[] { return kNow; }, [] {
                                          return LocalDateTime{std::chrono::floor<std::chrono::seconds>(kNow).time_since_epoch()};
                                        }};
          // Opens a fresh in-memory database for one account scope.
          return openLocalDataCore(":memory:", scheduler_, LocalTaskScope{"user-1", "user-1"}, clocks);
        }) {
    controller_ = TaskEditorController::create({
        .storage = &facade_,
        .recorder = &recorder_,
        .clock = [] { return kNow; },
        .today = [] { return kToday; },
        .findTask = {},
    });
    // Keeps the controller's catalog watch alive for the fixture's lifetime.
    catalog_ = controller_->watchCatalog();
    // Parented to the fixture, but deleted explicitly in the destructor.
    model_ = new TaskEditorModel(controller_, "en_US", this);
  }

  // The model goes first: it holds the controller, whose services are ours.
  ~EditorFixture() override { delete model_; }

  TaskEditorModel* model() const { return model_; }

  // A stored task; fields: notes, tags, checklist (titles), when and deadline (days from today).
  Q_INVOKABLE QString addTask(const QString& title, const QVariantMap& fields = {}) {
    // Every added task is placed in the Inbox.
    TaskRepositoryCreateRequest request{.title = title.toStdString(), .placement = TaskCreateInboxPlacement{}};
    if (fields.contains("notes")) request.notes = fields["notes"].toString().toStdString();
    for (const auto& tag : fields["tags"].toStringList()) request.tags.push_back(tag.toStdString());
    for (const auto& line : fields["checklist"].toStringList()) request.checklistItems.push_back({line.toStdString()});
    // when and deadline are day offsets from kToday, converted through dayAfter.
    if (fields.contains("when")) request.when = TaskWhenDate{dayAfter(fields["when"].toInt())};
    if (fields.contains("deadline")) request.deadline = dayAfter(fields["deadline"].toInt());
    QString id;
    // The id of the first task in the receipt is returned once the inline run finishes.
    onCore([&](LocalDataCore& core) { id = QString::fromStdString(core.tasks->createTaskWithReceipt(request)->tasks[0].id); });
    return id;
  }

  Q_INVOKABLE void addTag(const QString& name) {
    onCore([&](LocalDataCore& core) { (void)core.tags->createTag(name.toStdString()); });
  }

  // The task as stored: title, notes, tags, checklist titles, when (days from today or -1).
  Q_INVOKABLE QVariantMap task(const QString& id) {
    QVariantMap out;
    onCore([&](LocalDataCore& core) {
      const auto task = core.tasks->readTaskById(id.toStdString());
      // An unknown id or a failed read leaves the map empty.
      if (!task || !*task) return;
      const Task& t = **task;
      QStringList tags;
      for (const auto& tag : t.tags) tags.push_back(QString::fromStdString(tag));
      QStringList lines;
      for (const auto& line : t.checklistItems) lines.push_back(QString::fromStdString(line.title));
      const auto* date = whenDate(t.when);
      out = {{"title", QString::fromStdString(t.title)},
             {"notes", QString::fromStdString(t.notes.value_or(""))},
             {"tags", tags},
             {"checklist", lines},
             {"when", date ? static_cast<int>((std::chrono::sys_days{date->date} - std::chrono::sys_days{kToday}).count()) : -1}};
    });
    return out;
  }

  // The Inbox's titles in display order.
  Q_INVOKABLE QStringList inboxTitles() {
    QStringList titles;
    onCore([&](LocalDataCore& core) {
      // The subscription lives only inside this lambda. titles holds whatever the watch emitted
      // before it ended.
      auto subscription = core.tasks->watchInboxTasks(std::nullopt, kToday).subscribe([&](const TaskList& list) {
        titles.clear();
        for (const auto& t : list) titles.push_back(QString::fromStdString(t->title));
      });
    });
    return titles;
  }

  Q_INVOKABLE QStringList undoLabels() const { return recorder_.labels; }
  Q_INVOKABLE void closeEditor() { controller_->close(); }
  // Writes the system clipboard that notesPaste reads.
  Q_INVOKABLE void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

 private:
  template <class F>
  void onCore(F work) {
    // Returns 0 only because run needs a result value; the result callback is empty.
    facade_.run([&work](LocalDataCore& core) { work(core); return 0; }, std::function<void(std::expected<int, std::exception_ptr>)>());
  }

  InlineScheduler scheduler_;
  StorageFacade<LocalDataCore> facade_;
  LabelRecorder recorder_;
  std::shared_ptr<TaskEditorController> controller_;
  Subscription catalog_;
  TaskEditorModel* model_ = nullptr;
};

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  // Fonts are registered once the application exists, before any QML loads.
  void applicationAvailable() { registerAppFonts(); }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // VELMO_SCREENSHOT_DIR comes from the build, and the directory is created if missing.
    const QString screenshots = QStringLiteral(VELMO_SCREENSHOT_DIR);
    QDir().mkpath(screenshots);
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), screenshots);
    // The fixture is built only once an engine exists, and QML reaches it and the model as fixture
    // and editorModel.
    fixture_ = std::make_unique<EditorFixture>();
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("editorModel"), fixture_->model());
  }
  // Releases the fixture at the end of the test case.
  void cleanupTestCase() { fixture_.reset(); }

 private:
  std::unique_ptr<EditorFixture> fixture_;
};

}  // namespace velmo

// Registers Setup's slots with Qt Quick Test under the name velmo_task_editor_views.
QUICK_TEST_MAIN_WITH_SETUP(velmo_task_editor_views, velmo::Setup)

#include "main.moc"
