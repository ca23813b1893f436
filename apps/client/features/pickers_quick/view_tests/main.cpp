// Runs the QML view tests of Velmo.Features.Pickers (Qt Quick Test) over a
// fixture database: a real database file behind the storage facade on its
// own thread, as the app runs it, with a fixed clock (Monday 9 March 2026,
// 09:00 UTC) and a few tags, areas, projects, sections and one detailed task.

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <memory>

#include "velmo/app_core/qt_scheduler.h"
#include "velmo/app_ui/app_fonts.h"
#include "velmo/base/storage_facade.h"
#include "velmo/base/worker_thread.h"
#include "velmo/pickers_quick/picker_data.h"
#include "velmo/tasks/repositories/local_data_core.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_PickersPlugin)

namespace velmo {

namespace {

using namespace std::chrono;

constexpr CalendarDay kToday = 2026y / March / 9;
constexpr const char* kTaskId = "00000000-0000-4000-8000-000000000001";

RepositoryClocks fixedClocks() {
  const Instant now = Instant{sys_days{kToday}} + hours{9};
  return RepositoryClocks{[now] { return now; },
                          [now] { return LocalDateTime{floor<seconds>(now).time_since_epoch() + hours{1}}; }};
}

template <class T>
T must(Result<T, TaskFailure> result) {
  if (!result) throw std::runtime_error("fixture: " + toString(result.error()));
  return std::move(*result);
}

void seed(LocalDataCore& core) {
  // Errands and Work carry letters; C stays an editing key (copy).
  for (const auto& [name, letter] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Errands", "e"}, {"Home", nullptr}, {"Homework", nullptr}, {"Work", "C"}}) {
    const Tag tag = must(core.tags->createTag(name));
    if (letter) must(core.tags->updateTagWithReceipt(tag.id, TagUpdate{.shortcut = TagFieldSet<std::string>{letter}}));
  }
  const Area personal = must(core.areas->createRootArea("Personal"));
  const Area garden = must(core.areas->createChildArea(personal.id, "Garden"));
  const Project move = must(core.projects->createProject("Move flat", personal.id));
  must(core.projectSections->createProjectSection(move.id, "Packing"));
  must(core.projects->createProject("Beds", garden.id));
  must(core.projects->createProject("Tax return"));
  TaskRepositoryCreateRequest request{
      .id = kTaskId,
      .title = "Book the van",
      .placement = TaskCreateProjectPlacement{move.id, std::nullopt, std::nullopt},
      .notes = "Ask for the big one.",
      .tags = {"Errands"},
      .when = TaskWhenDate{kToday, TaskWhenSlot::evening},
      .deadline = 2026y / March / 10,
      .checklistItems = {{"Compare prices", true}, {"Call", false}, {"Pay deposit", false}}};
  must(core.tasks->createTaskWithReceipt(request));
}

}  // namespace

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    registerAppFonts();
    const std::string path = folder_.filePath(QStringLiteral("velmo_sync.db")).toStdString();
    facade_ = std::make_unique<StorageFacade<LocalDataCore>>(storage_, ui_, [this, path] {
      auto core = openLocalDataCore(path, storage_, LocalTaskScope{"scope-1", "user-1"}, fixedClocks());
      seed(*core);
      return core;
    });
    PickerData::instance().attach(facade_.get());
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    const QString screenshots = QStringLiteral(VELMO_SCREENSHOT_DIR);
    QDir().mkpath(screenshots);
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), screenshots);
    engine->rootContext()->setContextProperty(QStringLiteral("fixtureToday"), QStringLiteral("2026-03-09"));
    engine->rootContext()->setContextProperty(QStringLiteral("fixtureTaskId"), QString::fromLatin1(kTaskId));
  }
  void cleanupTestCase() {
    PickerData::instance().attach(nullptr);
    facade_.reset();
  }

 private:
  QTemporaryDir folder_;
  // The UI scheduler outlives the storage thread, which may still post to it
  // until it has joined.
  QtScheduler ui_;
  WorkerThread storage_;
  std::unique_ptr<StorageFacade<LocalDataCore>> facade_;
};

}  // namespace velmo

QUICK_TEST_MAIN_WITH_SETUP(velmo_pickers_quick_views, velmo::Setup)

#include "main.moc"
