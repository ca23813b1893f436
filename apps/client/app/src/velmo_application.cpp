#include "velmo_application.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <iostream>

#include "data_directory.h"
#include "velmo/app/velmo_app.h"
#include "velmo/app_ui/app_fonts.h"
#include "velmo/app_ui/kit_rules_singleton.h"
#include "velmo/app_ui/platform_reduced_motion.h"
#include "velmo/app_ui/theme.h"
#include "velmo/base/error_reporting.h"
#include "velmo/data/database_summary.h"
#include "velmo/sync_engine/synced_database.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_CorePlugin)

namespace velmo {
namespace {

// The database file of the run: the one given, else the default one in the
// user's data folder, made when missing.
std::filesystem::path databasePathOf(const VelmoApplication::Options& options) {
  if (options.databasePath) return *options.databasePath;
  const auto path = userDataDirectory() / syncedDatabaseFileName;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    throw std::runtime_error("Cannot create the folder " + path.parent_path().string() + ": " + error.message() +
                             ". Check that you may write there, or give the database file with --db PATH.");
  }
  return path;
}

void printDatabaseSummary(const std::filesystem::path& path, const DatabaseSummary& summary) {
  std::cout << "Database: " << path.string() << "\n"
            << "Schema version: " << summary.schemaVersion << "\n"
            << "Tables: " << summary.tables << "\n"
            << "Indexes: " << summary.indexes << std::endl;
}

// Ends the event loop with the status. Ending it before it runs would do
// nothing, and a failure can arrive early (start-up work that processes
// events): then it waits for the loop.
void exitOnceTheLoopRuns(int status) {
  if (QThread::currentThread()->loopLevel() > 0) {
    QCoreApplication::exit(status);
  } else {
    QTimer::singleShot(0, qApp, [status] { exitOnceTheLoopRuns(status); });
  }
}

// Without its database the app has nothing to show: it says why and ends the
// run with a failure status, as a start-up failure does.
void quitForUnopenedDatabase(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::cerr << "velmo: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "velmo: the database could not be opened.\n";
  }
  exitOnceTheLoopRuns(1);
}

// The preferences file; in memory for this run when there is no config directory.
std::unique_ptr<AppPreferencesRepository> loadPreferences() {
  std::filesystem::path directory;
  try {
    directory = FilePreferencesStorage::defaultDirectory();
  } catch (const std::exception&) {
    return AppPreferencesRepository::inMemory();
  }
  return AppPreferencesRepository::load(std::make_unique<FilePreferencesStorage>(directory));
}

bool systemPrefersDark() {
  // Qt 6.4 has no colour-scheme hint: a dark window colour means a dark desktop theme.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

Theme::Appearance appearanceOf(const AppPreferences& preferences) {
  const bool dark = preferences.themePreference == AppThemePreference::dark ||
                    (preferences.themePreference == AppThemePreference::system && systemPrefersDark());
  return {dark, preferences.accentColor, preferences.darkThemeVariant};
}

}  // namespace

VelmoApplication::VelmoApplication(BinaryMessenger& messenger, QQuickWindow& window, const Options& options)
    : release_(readAppRelease()),
      errorReporting_(std::make_shared<LogErrorReporter>()),
      windowAdapter_(messenger),
      calendarDay_(systemUtcClock(), scheduler_),
      firstWeekdayAdapter_(messenger),
      osFirstWeekday_(firstWeekdayAdapter_) {
  (void)defaultBuildChannel();  // an unknown compiled channel stops start-up here
  registerAppFonts();
  preferences_ = loadPreferences();
  preferencesController_ = std::make_unique<AppPreferencesController>(*preferences_);
  startStorage(options);

  Theme::instance()->setAppearance(appearanceOf(preferences_->initial()));
  // The kit's animations follow the desktop's reduced-motion wish.
  reducedMotion_ = std::make_unique<PlatformReducedMotion>(*KitRules::instance(), QDBusConnection::sessionBus());
  preferencesSubscription_ = preferencesController_->changes().subscribe([](const AppPreferences& p) {
    Theme::instance()->transitionTo(appearanceOf(p));
  });
  osFirstWeekday_.refresh();
  // Tied to a member: if start-up fails below, the connection goes with it.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &scheduler_, [this](Qt::ApplicationState s) {
    if (s != Qt::ApplicationActive) return;
    calendarDay_.onResumed();
    osFirstWeekday_.refresh();
  });

  buildWindowContent(window);
  windowConfiguration_ = std::make_unique<DesktopWindowConfiguration>(*preferences_, windowAdapter_, scheduler_);
  windowConfiguration_->configure(preferences_->initial());
}

VelmoApplication::~VelmoApplication() {
  QObject::disconnect(qApp, nullptr, &scheduler_, nullptr);
  windowConfiguration_.reset();  // writes a pending window change
  content_.reset();
  engine_.reset();
}

void VelmoApplication::startStorage(const Options& options) {
  const auto path = databasePathOf(options);
  storage_ = std::make_unique<StorageThread>(path.string(), systemUtcClock(), scheduler_, quitForUnopenedDatabase);
  if (!options.printDatabaseSummary) return;
  storage_->facade().run([](LocalDataCore& core) { return readDatabaseSummary(*core.database); },
                         [path](std::expected<DatabaseSummary, std::exception_ptr> summary) {
                           if (summary) return printDatabaseSummary(path, *summary);
                           reportUnexpectedError(summary.error(), "Reading the database summary");
                         });
}

void VelmoApplication::buildWindowContent(QQuickWindow& window) {
  chrome_ = std::make_unique<WindowChromeController>(windowAdapter_);
  engine_ = std::make_unique<QQmlEngine>();
  engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Core/AppWindowContent.qml")));
  if (component.isError()) throw std::runtime_error(component.errorString().toStdString());
  QObject* created = component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(chrome_.get())}});
  auto* item = qobject_cast<QQuickItem*>(created);
  if (!item) {
    delete created;
    throw std::runtime_error("The window content is not an item: " + component.errorString().toStdString());
  }
  content_.reset(item);
  item->setParentItem(window.contentItem());
  const auto fit = [item, &window] { item->setSize(window.contentItem()->size()); };
  QObject::connect(window.contentItem(), &QQuickItem::widthChanged, item, fit);
  QObject::connect(window.contentItem(), &QQuickItem::heightChanged, item, fit);
  fit();
}

}  // namespace velmo

extern "C" {

void* velmoAppStart(const VelmoAppStartArgs* args) {
  try {
    velmo::VelmoApplication::Options options;
    if (args->databasePath) options.databasePath = args->databasePath;
    options.printDatabaseSummary = args->printDatabaseSummary;
    return new velmo::VelmoApplication(*args->messenger, *args->window, options);
  } catch (const std::exception& error) {
    std::cerr << "velmo: " << error.what() << "\n";
    return nullptr;
  }
}

void velmoAppStop(void* app) { delete static_cast<velmo::VelmoApplication*>(app); }
}
