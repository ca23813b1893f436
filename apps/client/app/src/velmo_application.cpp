#include "velmo_application.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <iostream>

#include "data_directory.h"
#include "velmo/app/velmo_app.h"
#include "velmo/app_ui/app_fonts.h"
#include "velmo/app_ui/kit_rules_singleton.h"
#include "velmo/app_ui/platform_reduced_motion.h"
#include "velmo/app_ui/theme.h"
#include "velmo/sync_engine/synced_database.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_CorePlugin)

namespace velmo {
namespace {

// Counts the schema's own entities of one type: not SQLite's (such as the
// automatic indexes of primary keys), not the replication client's.
int countEntities(LocalDatabase& database, const char* type) {
  const auto rows = database.select(
      "SELECT count(*) AS n FROM sqlite_master WHERE type = ? "
      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND tbl_name NOT LIKE 'ps\\_%' ESCAPE '\\'",
      {type});
  return static_cast<int>(rows.at(0).integer("n"));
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
  openDatabase(options);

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

void VelmoApplication::openDatabase(const Options& options) {
  std::filesystem::path path;
  if (options.databasePath) {
    path = *options.databasePath;
  } else {
    path = userDataDirectory() / syncedDatabaseFileName;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
      throw std::runtime_error("Cannot create the folder " + path.parent_path().string() + ": " + error.message() +
                               ". Check that you may write there, or give the database file with --db PATH.");
    }
  }
  database_ = openSyncedDatabase(path.string(), systemUtcClock());
  if (!options.printDatabaseSummary) return;
  const auto version = database_->select("PRAGMA user_version").at(0)[0].integer().value_or(0);
  std::cout << "Database: " << path.string() << "\n"
            << "Schema version: " << version << "\n"
            << "Tables: " << countEntities(*database_, "table") << "\n"
            << "Indexes: " << countEntities(*database_, "index") << std::endl;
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
