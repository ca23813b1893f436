// Runs the QML view tests of Velmo.Sidebar (Qt Quick Test) over a real data
// core: a fixture database on a temporary SQLite file with areas, a child
// area, projects and two smart lists, a router signed in, in-memory
// preferences and the app's `Sidebar`, as start-up makes it.

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "velmo/app_core/qt_scheduler.h"
#include "velmo/app_ui/app_fonts.h"
#include "velmo/app_ui/theme.h"
#include "velmo/sidebar_quick/app_sidebar.h"
#include "velmo/sidebar_quick/sidebar_object.h"

// Plugins linked in statically must be imported here for the QML engine to find their modules.
Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_TaskWorkspacePlugin)
Q_IMPORT_QML_PLUGIN(Velmo_SidebarPlugin)

namespace velmo {

// The same scope is used for both parts of the local task scope and for the signed-in user in the
// route gate.
constexpr const char* kScope = "user-1";
const CalendarDay kToday = std::chrono::year{2026} / 12 / 16;

// Both clocks return one captured instant, 09:00 on kToday. Local time is that instant floored to
// seconds, with no zone offset applied.
RepositoryClocks fixedClocks() {
  const Instant now = Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{9};
  return RepositoryClocks{[now] { return now; },
                          [now] { return LocalDateTime{std::chrono::floor<std::chrono::seconds>(now).time_since_epoch()}; }};
}

// The world the views run in; QML reaches it as `fixture`.
class SidebarFixture : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString location READ location NOTIFY locationChanged)

 public:
  SidebarFixture() {
    const auto path = directory.filePath(QStringLiteral("fixture.db")).toStdString();
    // The database is opened and seeded inside the factory the facade is given; path is captured
    // by value so the factory does not depend on this stack frame.
    facade = std::make_unique<StorageFacade<LocalDataCore>>(storage, ui, [this, path] {
      auto core = openLocalDataCore(path, storage, LocalTaskScope{kScope, kScope}, fixedClocks());
      seed(*core);
      return core;
    });
    // The gate's callbacks return fixed answers: a signed-in snapshot for kScope and "/inbox" as
    // the location.
    router = std::make_unique<AppRouter>(RouteGate{[] { return false; }, [] { return SignInSnapshot{true, false, kScope}; },
                                                   [] { return true; }, [] { return std::string("/inbox"); }, {}},
                                         memory, false);
    preferences = AppPreferencesRepository::inMemory();
    controller = std::make_unique<AppPreferencesController>(*preferences);
    AppSidebarStart start;
    start.facade = facade.get();
    start.scheduler = &ui;
    start.router = router.get();
    start.preferences = controller.get();
    // Toasts and intents are only recorded by id, so tests can check them through shownToasts and
    // ranCommands.
    start.showToast = [this](SidebarToastFields toast) { toasts.push_back(QString::fromStdString(toast.id)); };
    start.today = [] { return kToday; };
    start.runIntent = [this](const std::string& intent) { commands.push_back(QString::fromStdString(intent)); };
    sidebar = startAppSidebar(std::move(start));
    // The subscription is made before the first go, so that navigation also emits locationChanged.
    // It is kept as a member so it ends with the fixture.
    routeSubscription = router->changes().subscribe([this](const RouteState&) { Q_EMIT locationChanged(); });
    router->go("/inbox");
  }

  QString location() const { return QString::fromStdString(router->current().location); }
  Q_INVOKABLE void go(const QString& location) { router->go(location.toStdString()); }
  Q_INVOKABLE QStringList shownToasts() const { return toasts; }
  Q_INVOKABLE QStringList ranCommands() const { return commands; }
  // -1 means no width is stored.
  Q_INVOKABLE double storedWidth() const { return controller->state().sidebarWidth.value_or(-1); }
  Q_INVOKABLE void setSidebarVisible(bool visible) { controller->setSidebarVisible(visible); }
  Q_INVOKABLE void setStoredWidth(double width) { controller->setSidebarWidth(width); }
  Q_INVOKABLE void setDark(bool dark) {
    Theme::instance()->setAppearance({dark, AppAccentColor::terracotta, DarkThemeVariant::neutral});
  }
  // Returns the area id of the first project with this title, an empty string when that project
  // has no area, and "?" when no title matches.
  Q_INVOKABLE QString projectAreaId(const QString& title) {
    auto* object = static_cast<SidebarObject*>(sidebar.get());
    for (const auto& project : *object->controller()->projects().value)
      if (project.title == title.toStdString()) return QString::fromStdString(project.areaId.value_or(""));
    return QStringLiteral("?");
  }

 Q_SIGNALS:
  void locationChanged();

 private:
  // Work, with a child area Clients (Acme) and a project Plan; Home; a
  // project without area; two smart lists.
  static void seed(LocalDataCore& core) {
    // The ids are given explicitly so tests can name rows such as "area-work".
    const auto work = core.areas->createRootArea("Work", "area-work")->id;
    const auto clients = core.areas->createChildArea(work, "Clients", "area-clients")->id;
    core.areas->createRootArea("Home", "area-home");
    core.projects->createProject("Launch plan", std::nullopt, "project-loose");
    core.projects->createProject("Acme rollout", clients, "project-acme");
    core.projects->createProject("Quarterly review", work, "project-plan");
    // Progress: Acme 2 of 4 finished, the review 1 of 3, the launch plan 0 of 2.
    const auto addTasks = [&core](const std::string& projectId, int count, int finished) {
      std::vector<std::string> done;
      for (int i = 0; i < count; ++i) {
        auto created = core.tasks->createTaskWithReceipt(
            {.title = "Task " + std::to_string(i), .placement = TaskCreateProjectPlacement{projectId}});
        // The first `finished` tasks are marked done, e.g. Acme with 4 and 2 completes Task 0 and
        // Task 1.
        if (i < finished) done.push_back(created->tasks.front().id);
      }
      // Done tasks are completed in one call, which is skipped when there are none, as for the
      // launch plan.
      if (!done.empty()) (void)core.tasks->completeTasks(done);
    };
    addTasks("project-acme", 4, 2);
    addTasks("project-plan", 3, 1);
    addTasks("project-loose", 2, 0);
    core.smartLists->create("smart-focus", "Focus");
    core.smartLists->create("smart-errands", "Errands");
  }

  // Members are destroyed in reverse order: the sidebar and the subscription go before the router
  // and facade, and the temporary directory goes last, after the database core is closed.
  QTemporaryDir directory;
  QtScheduler storage;
  QtScheduler ui;
  std::unique_ptr<StorageFacade<LocalDataCore>> facade;
  AccountRouteMemory memory;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<AppPreferencesRepository> preferences;
  std::unique_ptr<AppPreferencesController> controller;
  std::unique_ptr<QObject> sidebar;
  Subscription routeSubscription;
  QStringList toasts;
  QStringList commands;
};

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  // The fixture is built only once the application object exists, after the fonts are registered.
  void applicationAvailable() {
    registerAppFonts();
    fixture = std::make_unique<SidebarFixture>();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The directory comes from a build-time macro and is created so tests can write screenshots
    // into it.
    const QString screenshots = QStringLiteral(VELMO_SCREENSHOT_DIR);
    QDir().mkpath(screenshots);
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), screenshots);
    // QML reaches the fixture as `fixture`; the engine does not take ownership, and Setup keeps it
    // alive.
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture.get());
  }
  // The fixture is dropped at test-case cleanup, so the data core and temporary files go before
  // the application shuts down.
  void cleanupTestCase() { fixture.reset(); }

 private:
  std::unique_ptr<SidebarFixture> fixture;
};

}  // namespace velmo

// Generates main and runs the Quick tests with Setup's slots called at each stage.
QUICK_TEST_MAIN_WITH_SETUP(velmo_sidebar_views, velmo::Setup)

#include "main.moc"
