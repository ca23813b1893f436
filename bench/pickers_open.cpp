// Time from the key press that opens a metadata picker to the first frame
// drawn with it, over 1,000 tags, 50 areas and 300 projects of 5 sections each
// read through the storage facade, on the offscreen platform with the
// software renderer (one frame is drawn by grabbing the window, as a vsync
// would). Also the task info sheet.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>
#include <memory>

#include "velmo/app_core/qt_scheduler.h"
#include "velmo/app_ui/app_fonts.h"
#include "velmo/base/storage_facade.h"
#include "velmo/base/worker_thread.h"
#include "velmo/pickers_quick/picker_data.h"
#include "velmo/tasks/repositories/local_data_core.h"

// These macros link the statically built QML plugins, so the scene's imports resolve without any
// plugin loaded from disk.
Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_PickersPlugin)

namespace {

using namespace velmo;
using namespace std::chrono;

// The same id seeds the task and is set as the scene's taskId, so the info sheet asks for the task
// that seed() created.
constexpr const char* kTaskId = "00000000-0000-4000-8000-000000000001";

// F2 opens the picker named by `kind` under the row, F3 closes it.
constexpr auto kScene = R"(
import QtQuick
import Velmo.Features.Pickers
Item {
    id: root
    width: 1200; height: 800
    focus: true
    property string kind: "When"
    property string taskId: ""
    property var infoRoute: null
    TaskMetadataPickerHost {
        id: host
        anchors.fill: parent
        today: "2026-03-09"
        Rectangle { id: row; x: 260; y: 60; width: 640; height: 36 }
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F2) {
            if (kind === "When") host.openWhen(row, {}, () => {})
            else if (kind === "Deadline") host.openDeadline(row, "", () => {})
            else if (kind === "Repeat") host.openRepeat(row, null, {}, () => {})
            else if (kind === "Tags") host.openTags(row, { directNames: ["Tag 1"] }, () => {})
            else if (kind === "Move") host.openMove(row, { kind: "inbox" }, () => {})
            else infoRoute = host.openTaskInfo(root.taskId)
        }
        if (event.key === Qt.Key_F3) { host.close(false); root.forceActiveFocus() }
    }
}
)";

// Seeds 1,000 tags, 50 root areas and 300 projects (six per area, by index mod 50) with 5 sections
// each, which is 1,500 sections. Creation results are dereferenced without checks, and the
// remaining ones are discarded.
void seed(LocalDataCore& core) {
  for (int index = 0; index < 1000; ++index) (void)core.tags->createTag("Tag " + std::to_string(index));
  std::vector<Area> areas;
  for (int index = 0; index < 50; ++index) areas.push_back(*core.areas->createRootArea("Area " + std::to_string(index)));
  for (int index = 0; index < 300; ++index) {
    const Project project = *core.projects->createProject("Project " + std::to_string(index),
                                                          areas[static_cast<std::size_t>(index % 50)].id);
    for (int section = 0; section < 5; ++section) {
      (void)core.projectSections->createProjectSection(project.id, "Section " + std::to_string(section));
    }
  }
  // The title here is the text BM_TaskInfoSheetOpen waits for on the sheet.
  TaskRepositoryCreateRequest request{.id = kTaskId, .title = "Book the van", .placement = TaskCreateInboxPlacement{},
                                      .notes = "Ask for the big one.", .tags = {"Tag 1", "Tag 2"},
                                      .when = TaskWhenDate{2026y / March / 9, TaskWhenSlot::evening},
                                      .deadline = 2026y / March / 30};
  (void)core.tasks->createTaskWithReceipt(request);
}

// The data every scene reads, made once.
struct Data {
  QtScheduler ui;  // outlives the storage thread
  WorkerThread storage;
  // The facade is declared after storage and ui because its initializer uses both. The lambda
  // captures this to reach storage, then opens an in-memory database and seeds it.
  StorageFacade<LocalDataCore> facade{storage, ui, [this] {
    auto core = openLocalDataCore(":memory:", storage, LocalTaskScope{"scope", "user"}, RepositoryClocks::system());
    seed(*core);
    return core;
  }};
  Data() {
    PickerData::instance().attach(&facade);
    // qWaitFor keeps processing events while it polls, so the catalog posted back to the UI
    // scheduler can arrive. The wait lasts up to 60 s, for a ready state and all 1,000 tags;
    // otherwise the run aborts.
    const bool ready = QTest::qWaitFor(
        [] {
          return PickerData::instance().catalogState() == QLatin1String("ready") &&
                 PickerData::instance().orderedTags().size() == 1000;
        },
        60000);
    if (!ready) qFatal("the benchmark's data did not arrive");
  }
  ~Data() { PickerData::instance().attach(nullptr); }
};

struct Scene {
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  QQuickItem* root = nullptr;

  explicit Scene(const char* kind) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The local file URL only gives the inline source a base location; the QML text itself comes
    // from kScene.
    component.setData(kScene, QUrl::fromLocalFile(QStringLiteral("/pickers_open_scene.qml")));
    root = qobject_cast<QQuickItem*>(component.create());
    if (!root) qFatal("%s", qPrintable(component.errorString()));
    root->setProperty("kind", QString::fromLatin1(kind));
    root->setProperty("taskId", QString::fromLatin1(kTaskId));
    window = std::make_unique<QQuickWindow>();
    window->resize(1200, 800);
    root->setParentItem(window->contentItem());
    window->show();
    // Focus on root routes key presses to its Keys handler, where F2 opens a picker and F3 closes
    // it.
    root->forceActiveFocus();
    // Drawing one frame here keeps the scene's first render out of the first timed open.
    window->grabWindow();
  }
  // setParentItem sets only the visual parent, so root is deleted explicitly, before the window
  // and engine members are destroyed.
  ~Scene() { delete root; }
  void press(Qt::Key key) { QTest::keyClick(window.get(), key); }
};

// The shared Data is built on first call and never freed, so every benchmark reuses one seeded
// database. Each benchmark calls data() before its loop, so the seeding is never timed.
Data& data() {
  static Data* shared = new Data();
  return *shared;
}

void BM_PickerOpen(benchmark::State& state, const char* kind) {
  data();
  Scene scene(kind);
  // Each timed round is the F2 press plus one grabbed frame. Closing with F3 and draining the
  // events are paused, so every round starts from a closed picker.
  for (auto _ : state) {
    scene.press(Qt::Key_F2);
    benchmark::DoNotOptimize(scene.window->grabWindow());
    state.PauseTiming();
    scene.press(Qt::Key_F3);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_PickerOpen, When, "When")->Name("BM_PickerOpen/When/1000")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_PickerOpen, Deadline, "Deadline")->Name("BM_PickerOpen/Deadline/1000")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_PickerOpen, Repeat, "Repeat")->Name("BM_PickerOpen/Repeat/1000")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_PickerOpen, Tags, "Tags")->Name("BM_PickerOpen/Tags/1000")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_PickerOpen, Move, "Move")->Name("BM_PickerOpen/Move/1000")->Unit(benchmark::kMillisecond)->Iterations(10);

// The info sheet reads its task through the facade: the first frame that
// shows its title.
void BM_TaskInfoSheetOpen(benchmark::State& state) {
  data();
  Scene scene("Info");
  for (auto _ : state) {
    scene.press(Qt::Key_F2);
    // The sheet reads its task through the facade, so the loop waits up to 1 s for the item named
    // task-info-title to show the seeded title. On a timeout, the case ends with an error.
    const bool shown = QTest::qWaitFor([&] {
      const auto* title = scene.root->findChild<QQuickItem*>(QStringLiteral("task-info-title"));
      return title && title->property("text").toString() == QLatin1String("Book the van");
    }, 1000);
    if (!shown) return state.SkipWithError("the info sheet did not show its task");
    benchmark::DoNotOptimize(scene.window->grabWindow());
    state.PauseTiming();
    QTest::keyClick(scene.window.get(), Qt::Key_Escape);
    // The close and a 300 ms wait happen outside the timing.
    QTest::qWait(300);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TaskInfoSheetOpen)->Name("BM_TaskInfoOpen/Sheet")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // These variables must be set before QGuiApplication is constructed, because it picks the
  // platform and scene graph backend when it starts.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  qputenv("LANG", "en_US.UTF-8");
  QGuiApplication app(argc, argv);
  velmo::registerAppFonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
