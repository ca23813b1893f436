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
#include <map>

#include "data_directory.h"
#include "velmo/app_core/app_pages.h"
#include "velmo/app_core/caught_errors.h"
#include "velmo/attachments_qml/attachment_image_provider.h"
#include "velmo/attachments_qml/attachments_page_services.h"
#include "velmo/app/velmo_app.h"
#include "velmo/app_ui/app_fonts.h"
#include "velmo/app_ui/kit_rules_singleton.h"
#include "velmo/app_ui/platform_reduced_motion.h"
#include "velmo/app_ui/theme.h"
#include "velmo/base/error_reporting.h"
#include "velmo/base/worker_thread.h"
#include "velmo/data/database_summary.h"
#include "velmo/app_core/links.h"
#include "velmo/app_core/routing/app_destinations.h"
#include "velmo/backend/backend.h"
#include "velmo/sync_engine/synced_database.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_CorePlugin)
Q_IMPORT_QML_PLUGIN(Velmo_TaskWorkspacePlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_AttachmentsPlugin)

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
// nothing, and a quit can arrive early (start-up work that processes events):
// then it waits for the loop.
void exitOnceTheLoopRuns(int status) {
  if (QThread::currentThread()->loopLevel() > 0) {
    QCoreApplication::exit(status);
  } else {
    QTimer::singleShot(0, qApp, [status] { exitOnceTheLoopRuns(status); });
  }
}

// QML's errors and warnings become reports (printed once, by the reporter);
// everything else goes where it went before.
QtMessageHandler previousMessageHandler = nullptr;
void reportQmlMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool fromQml = (context.category && std::string_view(context.category).starts_with("qml")) ||
                       message.contains(QLatin1String(".qml:"));
  if (fromQml && type != QtDebugMsg && type != QtInfoMsg) {
    reportCaughtError(CaughtError{message.toStdString(), "qml"});
    return;
  }
  if (previousMessageHandler) previousMessageHandler(type, context, message);
}

// The text field's own method for an editing item of the Edit menu.
const char* textEditingMethod(const std::string& intent) {
  static const std::map<std::string, const char*> methods = {
      {"text.undo", "undo"}, {"text.redo", "redo"},   {"text.cut", "cut"},
      {"text.copy", "copy"}, {"text.paste", "paste"}, {"text.selectAll", "selectAll"}};
  const auto found = methods.find(intent);
  return found == methods.end() ? nullptr : found->second;
}

// The local error log and standard error; no report leaves the machine.
std::shared_ptr<ErrorReportSink> localErrorSink(Scheduler& writer) {
  const auto path = defaultErrorLogPath();
  return std::make_shared<ErrorLogReporter>(path ? std::make_shared<ErrorLogFile>(*path) : nullptr, &writer);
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
    : options_(options),
      window_(&window),
      databasePath_(databasePathOf(options)),
      release_(readAppRelease()),
      errorReporting_(localErrorSink(errorLogWriter_)),
      diagnostics_(false, systemUtcClock()),
      windowAdapter_(messenger),
      calendarDay_(systemUtcClock(), scheduler_),
      firstWeekdayAdapter_(messenger),
      osFirstWeekday_(firstWeekdayAdapter_) {
  (void)defaultBuildChannel();  // an unknown compiled channel stops start-up here
  previousMessageHandler = qInstallMessageHandler(reportQmlMessages);
  registerAppFonts();
  preferences_ = loadPreferences();
  if (const auto& problem = preferences_->loadProblem()) {
    reportCaughtError({*problem, "preferences/load"});
    toasts_.show(AppToast{.id = "preferences.unreadable",
                          .tone = AppToastTone::warning,
                          .title = "Your settings couldn't be read, so Velmo started with its defaults."});
  }
  preferencesController_ = std::make_unique<AppPreferencesController>(*preferences_);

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

  startup_ = std::make_unique<StartupSequence>(scheduler_, startupSteps());
  shell_ = std::make_unique<AppShellObject>(*startup_, toasts_, windowActions(window));
  buildWindowContent(window);
  windowConfiguration_ = std::make_unique<DesktopWindowConfiguration>(*preferences_, windowAdapter_, scheduler_);
  windowConfiguration_->configure(preferences_->initial());
  startup_->start();
}

VelmoApplication::~VelmoApplication() {
  QObject::disconnect(qApp, nullptr, &scheduler_, nullptr);
  setAttachmentsPageServices(nullptr);
  qInstallMessageHandler(previousMessageHandler);
  windowConfiguration_.reset();  // writes a pending window change
  content_.reset();
  engine_.reset();
  shell_.reset();
  startup_.reset();
  menus_.reset();
  root_.reset();
}

void VelmoApplication::quit(int status) {
  if (windowConfiguration_) windowConfiguration_->dispose();  // the bounds first
  exitOnceTheLoopRuns(status);
}

std::vector<StartupStep> VelmoApplication::startupSteps() {
  using Done = std::function<void(std::optional<StartupFailure>)>;
  return {
      {"backend", "the backend client", [this](Done done) { startBackend(std::move(done)); }},
      {"database", "the database to open", [this](Done done) { openDatabase(std::move(done)); }},
      {"root", "your lists",
       [this](Done done) {
         startRoot();
         done(std::nullopt);
       }},
  };
}

void VelmoApplication::startBackend(std::function<void(std::optional<StartupFailure>)> done) {
  httpClient_ = makeCurlHttpClient(scheduler_);
  BackendOptions backendOptions;
  backendOptions.sessionStore = options_.sessionInMemory ? BackendSessionStore::memory : BackendSessionStore::secure;
  backendOptions.httpClient = httpClient_;
  backendOptions.scheduler = &scheduler_;
  backendOptions.reporter = errorReporting_.sink();
  initializeBackend(std::move(backendOptions), backendTargetForBuild(),
                    [this, done = std::move(done)](Outcome<std::shared_ptr<Backend>> backend) {
                      if (!backend) {
                        done(StartupFailure{"The backend client could not be made: " + exceptionMessage(backend.error()), true});
                        return;
                      }
                      backend_ = std::move(*backend);
                      done(std::nullopt);
                    });
}

void VelmoApplication::openDatabase(std::function<void(std::optional<StartupFailure>)> done) {
  // Both answers may come; the first one counts (the sequence drops the other).
  auto answer = std::make_shared<std::function<void(std::optional<StartupFailure>)>>(std::move(done));
  storage_.reset();
  storage_ = std::make_unique<StorageThread>(databasePath_.string(), systemUtcClock(), scheduler_,
                                             [answer](std::exception_ptr error) {
                                               const std::string reason = exceptionMessage(error);
                                               std::cerr << "velmo: " << reason << "\n";
                                               (*answer)(StartupFailure{reason, false});
                                             });
  const bool print = options_.printDatabaseSummary;
  storage_->facade().run([](LocalDataCore& core) { return readDatabaseSummary(*core.database); },
                         [answer, print, path = databasePath_](std::expected<DatabaseSummary, std::exception_ptr> summary) {
                           if (!summary) return (*answer)(StartupFailure{exceptionMessage(summary.error()), false});
                           if (print) printDatabaseSummary(path, *summary);
                           (*answer)(std::nullopt);
                         });
}

void VelmoApplication::startRoot() {
  // The sign-in state is the backend's session: a device with a stored
  // account starts at once on its lists, offline until the sync runs.
  const auto signInNow = [this] {
    const auto token = backend_ ? backend_->session().currentToken() : std::nullopt;
    return token ? SignInSnapshot{true, false, token->userId} : SignInSnapshot{};
  };
  signedInAtStart_ = signInNow().signedIn;
  sessionSubscription_ =
      backend_->session().becameValid().subscribe([this, signInNow](bool) {
        openAttachmentsPage(signInNow().userId.value_or(""));
        signInChanges_.emit(signInNow());
      });
  RootAppInputs inputs{
      signInNow,
      signInChanges_.observable(),
      [] { return false; },
      unchanging_.observable(),
      [this] { return signedInAtStart_; },
      unchanging_.observable(),
      unchanging_.observable(),
      [this] { return openOnDestination(preferences_->initial().openOn); },
      {},
      {},
      isDevBuild(defaultBuildChannel()),
  };
  root_ = std::make_unique<RootAppController>(std::move(inputs), toasts_);
  openAttachmentsPage(signInNow().userId.value_or(""));
  shell_->attachRouter(root_->router());
  // No reporting address is built in: diagnostics stay idle.
  navigationRecording_ = recordNavigation(root_->router(), diagnostics_);
  root_->start();

  // Until the shell's commands exist, the editing items act on the focused
  // text field, the places open once the user is in, and the others stay
  // greyed out.
  AppMenuInputs menuInputs;
  menuInputs.focusInTextField = [this] { return focusedTextField() != nullptr; };
  menuInputs.isEnabled = [this](const std::string& intent) {
    if (locationForIntent(intent)) return root_->router().current().workspaceIndex >= 0 ||
                                          root_->router().current().branch != RouteBranch::window;
    return textEditingMethod(intent) != nullptr && focusedTextField() != nullptr;
  };
  menus_ = std::make_unique<AppMenuBarModel>(std::move(menuInputs));
  shell_->attachMenus(*menus_);
  QObject::connect(window_, &QQuickWindow::activeFocusItemChanged, shell_.get(), [this] { menus_->focusChanged(); });
  // Whether the places may open changes with the route.
  menuRouteSubscription_ = root_->router().changes().subscribe([this](const RouteState&) { menus_->focusChanged(); });
}

// The Files page reads the signed-in account's attachments from the storage
// thread; the transfers join it once the account session gives them.
void VelmoApplication::openAttachmentsPage(const std::string& userId) {
  registerAppPage(QStringLiteral("AttachmentsPage"), QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Features/Attachments/AttachmentsPage.qml")));
  if (userId.empty() || !storage_) return setAttachmentsPageServices(nullptr);
  auto services = std::make_shared<AttachmentsPageServices>();
  services->facade = &storage_->facade();
  services->scope = LocalTaskScope{userId, userId};
  services->storageRoot = userDataDirectory();
  services->previewRoot = attachmentPreviewRoot(userId);
  services->application = &scheduler_;
  services->ownedFileThread = std::make_shared<WorkerThread>();
  services->fileThread = services->ownedFileThread.get();
  services->showErrorToast = [this](const std::string& id, const std::string& text) {
    toasts_.show(AppToast{.id = id, .tone = AppToastTone::error, .title = text, .duration = std::chrono::seconds(5)});
  };
  setAttachmentsPageServices(std::move(services));
}

QQuickItem* VelmoApplication::focusedTextField() const {
  QQuickItem* item = window_->activeFocusItem();
  const bool editable = item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
  return editable && !item->property("readOnly").toBool() ? item : nullptr;
}

void VelmoApplication::runIntent(const std::string& intent) {
  if (const auto location = locationForIntent(intent)) {
    root_->router().go(*location);
  } else if (const char* method = textEditingMethod(intent)) {
    if (QQuickItem* field = focusedTextField()) QMetaObject::invokeMethod(field, method);
  }
}

AppShellObject::WindowActions VelmoApplication::windowActions(QQuickWindow& window) {
  AppShellObject::WindowActions actions;
  actions.close = [this] {
    if (windowConfiguration_) windowConfiguration_->closeWindow();
  };
  actions.minimize = [&window] { window.showMinimized(); };
  actions.toggleMaximize = [this] { windowAdapter_.toggleMaximize(); };
  actions.toggleFullScreen = [&window] {
    if (window.visibility() == QWindow::FullScreen) {
      window.showNormal();
    } else {
      window.showFullScreen();
    }
  };
  actions.quit = [this](int status) { quit(status); };
  actions.openLink = [](const std::string& address) { openOutsideLink(address); };
  actions.runIntent = [this](const std::string& intent) { runIntent(intent); };
  return actions;
}

void VelmoApplication::buildWindowContent(QQuickWindow& window) {
  chrome_ = std::make_unique<WindowChromeController>(windowAdapter_);
  engine_ = std::make_unique<QQmlEngine>();
  engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
  installAttachmentImages(*engine_);
  QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Core/AppRoot.qml")));
  if (component.isError()) throw std::runtime_error(component.errorString().toStdString());
  QObject* created = component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(chrome_.get())},
                                                            {QStringLiteral("shell"), QVariant::fromValue(shell_.get())}});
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
    options.sessionInMemory = args->sessionInMemory;
    return new velmo::VelmoApplication(*args->messenger, *args->window, options);
  } catch (const std::exception& error) {
    std::cerr << "velmo: " << error.what() << "\n";
    return nullptr;
  }
}

void velmoAppStop(void* app) { delete static_cast<velmo::VelmoApplication*>(app); }

void velmoAppOpenLink(void* app, const char* link) {
  if (app && link) static_cast<velmo::VelmoApplication*>(app)->links().deliver(link);
}
}
