/*
 * Runs the desktop application inside a Qt Quick window. The constructor sets up error reporting,
 * preferences, theme, reduced motion, the calendar day and the first weekday, then registers the
 * pages and builds the QML content. It ends by starting a StartupSequence whose three steps run in
 * the event loop: the backend client, the database on a storage thread, and the root. The root
 * step wires the account runtime, the providers, undo, sign-in, the root controller, the sidebar,
 * the sync button and the menus, each in turn, because each reads members an earlier one made.
 * Menu and sidebar intents go through runIntent and canRunIntent, which choose between the sidebar
 * toggle, navigation, the focused text field and account undo; the destructor undoes all of this
 * in an explicit order.
 */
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
#include "velmo/system_lists_qml/system_list_pages.h"
#include "velmo/system_lists_qml/system_list_pane_sources.h"
#include "velmo/app_ui/kit_rules_singleton.h"
#include "velmo/app_ui/platform_reduced_motion.h"
#include "velmo/app_ui/theme.h"
#include "velmo/base/error_reporting.h"
#include "velmo/base/worker_thread.h"
#include "velmo/data/database_summary.h"
#include "velmo/pickers_quick/picker_data.h"
#include "velmo/app_core/links.h"
#include "velmo/auth_quick/auth_feature.h"
#include "velmo/auth_quick/site_links.h"
#include "velmo/app_core/routing/app_destinations.h"
#include "velmo/app_core/error_log.h"
#include "velmo/backend/backend.h"
#include "velmo/data/providers/local_data_providers.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/sidebar_quick/app_sidebar.h"
#include "velmo/task_list_pane/task_list_app_services.h"
#include "velmo/task_list_shared/mappers/locale_dates.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_CorePlugin)
Q_IMPORT_QML_PLUGIN(Velmo_TaskWorkspacePlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_AuthPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_TaskListPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_SystemListsPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_SidebarPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_AttachmentsPlugin)

namespace velmo {
namespace {

// The database file of the run: the one given, else the default one in the
// user's data folder, made when missing.
std::filesystem::path databasePathOf(const VelmoApplication::Options& options) {
  // A given path is used as is, and no folder is made for it here.
  if (options.databasePath) return *options.databasePath;
  const auto path = userDataDirectory() / syncedDatabaseFileName;
  std::error_code error;
  // The error_code overload reports failure instead of throwing, and a folder that already exists
  // is not an error.
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    // The throw leaves the constructor; velmoAppStart catches it, prints it and returns null.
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
    // The zero-delay timer fires only when events are processed; if that happens outside a running
    // loop, it queues itself again until exec() is running.
    QTimer::singleShot(0, qApp, [status] { exitOnceTheLoopRuns(status); });
  }
}

// QML's errors and warnings become reports (printed once, by the reporter);
// everything else goes where it went before.
QtMessageHandler previousMessageHandler = nullptr;
void reportQmlMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // A message counts as QML's when its logging category begins with "qml", or when its text names
  // a .qml file position such as "Main.qml:12:".
  const bool fromQml = (context.category && std::string_view(context.category).starts_with("qml")) ||
                       message.contains(QLatin1String(".qml:"));
  // Debug and info messages, including QML's console.log output, still reach the previous handler
  // instead of becoming error reports.
  if (fromQml && type != QtDebugMsg && type != QtInfoMsg) {
    reportCaughtError(CaughtError{message.toStdString(), "qml"});
    return;
  }
  if (previousMessageHandler) previousMessageHandler(type, context, message);
}

// The text field's own method for an editing item of the Edit menu.
const char* textEditingMethod(const std::string& intent) {
  // Each intent maps to the slot name that Qt Quick text fields expose, so runIntent can call it
  // by name. An unknown intent gives nullptr, which canRunIntent and runIntent read as "not an
  // editing item".
  static const std::map<std::string, const char*> methods = {
      {"text.undo", "undo"}, {"text.redo", "redo"},   {"text.cut", "cut"},
      {"text.copy", "copy"}, {"text.paste", "paste"}, {"text.selectAll", "selectAll"}};
  const auto found = methods.find(intent);
  return found == methods.end() ? nullptr : found->second;
}

// The local error log and standard error; no report leaves the machine.
std::shared_ptr<ErrorReportSink> localErrorSink(Scheduler& writer) {
  const auto path = defaultErrorLogPath();
  // When no default log path exists, the reporter gets a null log file. The writer is passed by
  // pointer; it is declared before errorReporting_, so it is built before it and destroyed after
  // it.
  return std::make_shared<ErrorLogReporter>(path ? std::make_shared<ErrorLogFile>(*path) : nullptr, &writer);
}

// The preferences file; in memory for this run when there is no config directory.
std::unique_ptr<AppPreferencesRepository> loadPreferences() {
  std::filesystem::path directory;
  try {
    // Any std::exception here, such as a missing config directory, falls back to preferences held
    // in memory, which are lost when the run ends.
    directory = FilePreferencesStorage::defaultDirectory();
  } catch (const std::exception&) {
    return AppPreferencesRepository::inMemory();
  }
  // The constructor checks problems with reading the file through loadProblem().
  return AppPreferencesRepository::load(std::make_unique<FilePreferencesStorage>(directory));
}

bool systemPrefersDark() {
  // Qt 6.4 has no colour-scheme hint: a dark window colour means a dark desktop theme.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

Theme::Appearance appearanceOf(const AppPreferences& preferences) {
  // Only "dark", or "system" on a dark desktop palette, gives a dark appearance. The accent colour
  // and the dark variant pass through unchanged.
  const bool dark = preferences.themePreference == AppThemePreference::dark ||
                    (preferences.themePreference == AppThemePreference::system && systemPrefersDark());
  return {dark, preferences.accentColor, preferences.darkThemeVariant};
}

// The undo service's diagnostics port over the shell's diagnostics and the
// caught-error reporting.
class ShellWorkspaceDiagnostics final : public WorkspaceDiagnostics {
 public:
  explicit ShellWorkspaceDiagnostics(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

  // Flattens each value into its optional text followed by its list items, joined by ", ". For
  // example, text "a" with list {"b","c"} gives "a, b, c", and no text with list {"b"} gives "b".
  void breadcrumb(const std::string& category, const std::string& message, const BreadcrumbData& data) override {
    try {
      std::map<std::string, std::string> texts;
      for (const auto& [key, value] : data) {
        std::string text = value.text.value_or("");
        for (const auto& item : value.list) text += (text.empty() ? "" : ", ") + item;
        texts.emplace(key, std::move(text));
      }
      diagnostics_.breadcrumb(category, message, std::move(texts));
    } catch (...) {
      // A breadcrumb never fails the write it describes.
    }
  }
  // Goes to the shared caught-exception reporting; diagnostics_ plays no part.
  void reportCaughtError(std::exception_ptr error, const std::string& reason) override {
    reportCaughtException(error, reason);
  }

 private:
  Diagnostics& diagnostics_;
};

}  // namespace

// Members are initialised in the header's declaration order. So errorLogWriter_ exists before
// errorReporting_ takes it, scheduler_ exists before calendarDay_, and firstWeekdayAdapter_ exists
// before osFirstWeekday_. If databasePathOf throws, nothing else is built.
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
  // Installed before buildWindowContent, so errors from AppRoot.qml already become reports. The
  // previous handler is kept for the destructor to restore.
  previousMessageHandler = qInstallMessageHandler(reportQmlMessages);
  registerAppFonts();
  AuthFeature::registerPages();
  preferences_ = loadPreferences();
  // A load problem still leaves a repository with defaults. toasts_ is made by its default member
  // initialiser, so the warning can be queued before any window content exists.
  if (const auto& problem = preferences_->loadProblem()) {
    reportCaughtError({*problem, "preferences/load"});
    toasts_->show(AppToast{.id = "preferences.unreadable",
                          .tone = AppToastTone::warning,
                          .title = "Your settings couldn't be read, so Velmo started with its defaults."});
  }
  // The controller keeps a reference to *preferences_. It is declared after preferences_, so it is
  // destroyed first.
  preferencesController_ = std::make_unique<AppPreferencesController>(*preferences_);

  // Sets the starting appearance directly; later preference changes go through transitionTo.
  Theme::instance()->setAppearance(appearanceOf(preferences_->initial()));
  // The kit's animations follow the desktop's reduced-motion wish.
  reducedMotion_ = std::make_unique<PlatformReducedMotion>(*KitRules::instance(), QDBusConnection::sessionBus());
  // Kept in preferencesSubscription_, which is declared last and so destroyed first.
  preferencesSubscription_ = preferencesController_->changes().subscribe([](const AppPreferences& p) {
    Theme::instance()->transitionTo(appearanceOf(p));
  });
  // Read now, and again each time the application becomes active, because the desktop setting can
  // change while the app is in the background.
  osFirstWeekday_.refresh();
  // Tied to a member: if start-up fails below, the connection goes with it.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &scheduler_, [this](Qt::ApplicationState s) {
    // Only becoming active counts. Turning inactive or hidden changes nothing.
    if (s != Qt::ApplicationActive) return;
    calendarDay_.onResumed();
    osFirstWeekday_.refresh();
  });

  // Registered here because the QML content built below may look the pages up by name.
  registerFeaturePages();
  // The steps capture this; none of them runs before start() at the end.
  startup_ = std::make_unique<StartupSequence>(scheduler_, startupSteps());
  // The shell must exist before the content, because AppRoot.qml receives it as an initial
  // property.
  shell_ = std::make_unique<AppShellObject>(*startup_, *toasts_, windowActions(window));
  // Throws when the QML cannot be built. The members already made are then destroyed, but the
  // destructor body does not run.
  buildWindowContent(window);
  windowConfiguration_ = std::make_unique<DesktopWindowConfiguration>(*preferences_, windowAdapter_, scheduler_);
  windowConfiguration_->configure(preferences_->initial());
  // Started last, so every member the steps touch already exists.
  startup_->start();
}

VelmoApplication::~VelmoApplication() {
  // Cut first, so that a resume during teardown never reaches members that are being destroyed.
  QObject::disconnect(qApp, nullptr, &scheduler_, nullptr);
  // The global attachments services hold the storage facade and scheduler_, so they are cleared
  // before either goes.
  setAttachmentsPageServices(nullptr);
  qInstallMessageHandler(previousMessageHandler);
  windowConfiguration_.reset();  // writes a pending window change
  // The QML item goes before its engine. Both go before the shell, sidebar and chrome objects that
  // QML was given as properties.
  content_.reset();
  engine_.reset();
  sidebar_.reset();
  shell_.reset();
  startup_.reset();
  // These followers call menus_ and refreshTaskListContext, so they are cancelled before menus_
  // and undo_ are reset.
  undoStateFollowing_.cancel();
  undoServiceFollowing_.cancel();
  syncButton_.reset();
  menus_.reset();
  root_.reset();
  auth_.reset();
  // The list pages' context points at undo_'s commands and the storage facade, so it is cleared
  // before undo_ goes.
  TaskListAppContextHub::set(std::nullopt);
  undo_.reset();
  // These followers write into providers_, so they are cancelled before it is reset.
  accountIdFollowing_.cancel();
  dayFollowing_.cancel();
  visibilityFollowing_.cancel();
  providers_.reset();
  // Before the storage thread: the sync engine's last jobs are posted there.
  accounts_.reset();
  // Detaches the facade pointer that openDatabase attached.
  PickerData::instance().attach(nullptr);  // before the storage thread goes
}

// The pages the feature modules build, before the window loads any page.
void VelmoApplication::registerFeaturePages() {
  // Each page is registered under a name with its qrc URL; the system list pages come from their
  // module's own table.
  registerAppPage(QStringLiteral("InboxPage"), QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Features/TaskList/InboxPage.qml")));
  registerSystemListPaneSources();
  for (const auto& [name, source] : systemListPages()) registerAppPage(name, source);
  registerAppPage(QStringLiteral("AttachmentsPage"),
                  QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Features/Attachments/AttachmentsPage.qml")));
}

void VelmoApplication::quit(int status) {
  // May be null if quit comes before the constructor has made it; then only the exit happens.
  if (windowConfiguration_) windowConfiguration_->dispose();  // the bounds first
  exitOnceTheLoopRuns(status);
}

std::vector<StartupStep> VelmoApplication::startupSteps() {
  using Done = std::function<void(std::optional<StartupFailure>)>;
  // The steps report through done: nullopt means success, and a StartupFailure means the step
  // failed. The root step reads backend_, storage_ and syncedDatabase_, so it must come after the
  // other two. It cannot fail through done, so it calls done(nullopt) at once.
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
  // Kept in httpClient_ because the account runtime shares it later and cancels in-flight requests
  // through it.
  httpClient_ = std::make_shared<CancellableHttpClient>(makeCurlHttpClient(scheduler_));
  BackendOptions backendOptions;
  backendOptions.sessionStore = options_.sessionInMemory ? BackendSessionStore::memory : BackendSessionStore::secure;
  backendOptions.httpClient = httpClient_;
  backendOptions.scheduler = &scheduler_;
  backendOptions.reporter = errorReporting_.sink();
  initializeBackend(std::move(backendOptions), backendTargetForBuild(),
                    [this, done = std::move(done)](Outcome<std::shared_ptr<Backend>> backend) {
                      // The failure's second field is true here and false for both database
                      // failures.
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
  // If this step runs again, the previous storage thread is destroyed just below, so the picker
  // data is detached from it first.
  PickerData::instance().attach(nullptr);
  storage_.reset();
  storage_ = std::make_unique<StorageThread>(databasePath_.string(), systemUtcClock(), scheduler_,
                                             [answer](std::exception_ptr error) {
                                               const std::string reason = exceptionMessage(error);
                                               std::cerr << "velmo: " << reason << "\n";
                                               (*answer)(StartupFailure{reason, false});
                                             });
  PickerData::instance().attach(&storage_->facade());
  const bool print = options_.printDatabaseSummary;
  using Opened = std::pair<DatabaseSummary, LocalDatabase*>;
  // The first lambda runs against the storage thread's core and reads the summary there; the
  // second receives that value or the exception.
  storage_->facade().run(
      [](LocalDataCore& core) { return Opened(readDatabaseSummary(*core.database), core.database.get()); },
      [this, answer, print, path = databasePath_](std::expected<Opened, std::exception_ptr> opened) {
        if (!opened) return (*answer)(StartupFailure{exceptionMessage(opened.error()), false});
        if (print) printDatabaseSummary(path, opened->first);
        syncedDatabase_ = opened->second;
        (*answer)(std::nullopt);
      });
}

// The accounts of the run over the backend and the storage thread: the sync
// engine, the account session, sign-in; the provider container the features
// read the open account's data through.
void VelmoApplication::startAccounts() {
  // Every option is a pointer or a shared handle. storage_, scheduler_ and backend_ must outlive
  // accounts_, and the destructor resets accounts_ before the storage thread goes.
  AccountRuntimeOptions options;
  options.storage = &storage_->facade();
  options.storageScheduler = &storage_->scheduler();
  options.database = syncedDatabase_;
  options.application = &scheduler_;
  options.backend = backend_.get();
  options.syncEndpoint = backendTargetForBuild().syncServiceUrl;
  options.http = httpClient_;
  options.reporter = errorReporting_.sink();
  options.cancelRequests = [http = httpClient_] { http->cancelInFlight(); };
  // The folder sits next to the database file: /x/velmo.db gives /x/attachments.
  options.attachmentsDirectory = databasePath_.parent_path() / "attachments";
  accounts_ = std::make_unique<AccountRuntime>(std::move(options));

  // The overrides seed the providers with their current values; the three followers below keep
  // them up to date.
  providers_ = std::make_unique<ProviderContainer>(std::vector<ProviderContainer::Override>{
      ProviderContainer::overrideWith(localDataStorageProvider.withValue(&storage_->facade())),
      ProviderContainer::overrideWith(localCalendarDayProvider.withValue(calendarDay_.current())),
      ProviderContainer::overrideWith(completedTaskVisibilityProvider.withValue(
          preferencesController_->state().taskPreferences.completedTaskVisibility)),
  });
  visibilityFollowing_ = preferencesController_->changes().subscribe([this](const AppPreferences& preferences) {
    providers_->set(completedTaskVisibilityProvider, preferences.taskPreferences.completedTaskVisibility);
  });
  // Each state change of the account session sets the open account id and rebuilds the Files page
  // services.
  accountIdFollowing_ = accounts_->session()->stateChanges().subscribe([this](const AccountSessionState& state) {
    providers_->set(openAccountIdProvider, openAccountId(state));
    // No open account gives an empty id, which clears the Files page services.
    openAttachmentsPage(openAccountId(state).value_or(""));
  });
  dayFollowing_ = calendarDay_.changes().subscribe(
      [this](const CalendarDay& day) { providers_->set(localCalendarDayProvider, day); });
}

// Sign-in, onboarding and the first sync over the account runtime: the
// controller opens signed-in accounts through the runtime's account session;
// the sign-out's upload round is the engine's sync now.
void VelmoApplication::startSignIn() {
  // The port's sync runs the runtime's syncNow and passes its outcome to the completion.
  accountPort_ = makeAccountSessionPort(
      accounts_->session(),
      [this](Completion done) {
        accounts_->syncNow([done = std::move(done)](Outcome<void> synced) { done(std::move(synced)); });
      },
      &scheduler_);
  firstSync_ = std::make_unique<RuntimeFirstSync>(*accounts_);
  // AuthFeature gets raw pointers to members; the destructor resets auth_ before the account
  // runtime and undo.
  auth_ = std::make_unique<AuthFeature>(AuthFeature::Inputs{
      .backendAuth = &backend_->auth(),
      .account = accountPort_.get(),
      .firstSync = firstSync_.get(),
      .preferences = preferencesController_.get(),
      .toasts = toasts_.get(),
      .links = &links_,
      .scheduler = &scheduler_,
      .clock = systemUtcClock(),
      .openLink = [](const std::string& address) { return openOutsideLink(address); },
      .siteLinks = siteLinks()});
}

RootAppInputs VelmoApplication::rootInputs() {
  // Most inputs are lambdas that read auth_, accounts_ and preferences_ when the root controller
  // calls them, so startRoot must make those first. The change streams are taken now.
  return RootAppInputs{
      .signIn = [this] { return auth_->signIn(); },
      .signInChanges = auth_->signInChanges(),
      .onboardingRequired = [this] { return auth_->onboardingRequired(); },
      .onboardingChanges = auth_->onboardingChanges(),
      .firstSyncOpensApp = [this] { return accounts_->firstSync().opensApp(); },
      .firstSyncChanges = accounts_->firstSyncChanges().map([](const FirstSyncState& state) { return state.opensApp(); }),
      .refusedChange = accounts_->refusedChange().changes(),
      .openingDestination = [this] { return openOnDestination(preferences_->initial().openOn); },
      .locationCheck = {},
      // The stored session opens its account; a device with an account starts
      // offline, its sync connects when it can. Links wait for the restore.
      .restoreSession = [this] { auth_->restoreSession(); },
      .isDevBuild = isDevBuild(defaultBuildChannel()),
  };
}

// One undo history per open account; every open, switch, close and sign-out
// empties it. The Edit menu follows the history of the account's service.
void VelmoApplication::startUndo() {
  // The feedback gets its own ShellWorkspaceDiagnostics over the shared diagnostics_.
  undo_ = std::make_unique<AccountUndo>(
      storage_->facade(),
      WorkspaceFeedback{toasts_, std::make_shared<ShellWorkspaceDiagnostics>(diagnostics_)}, selectionRequests_);
  // Given the current state as well as the changes, so an account that is already open gets a
  // history at once.
  undo_->follow(accounts_->session()->stateChanges(), accounts_->session()->state());
  const auto followHistory = [this](const std::shared_ptr<UndoCommands>& commands) {
    // Each new commands object replaces the stored subscription, so the menu follows only the
    // latest history.
    undoStateFollowing_ = commands->history()->stateChanges().subscribe([this](const UndoHistoryState&) {
      // menus_ is still null here, because startRoot makes it after startUndo; the guard skips
      // updates until then.
      if (menus_) menus_->undoStateChanged();
    });
    if (menus_) menus_->undoStateChanged();
    // A new history comes with every account change: the list pages follow.
    refreshTaskListContext();
  };
  undoServiceFollowing_ = undo_->commandsChanges().subscribe(followHistory);
  // Applied to the current commands now, as well as to each later change.
  followHistory(undo_->commands());
}

// What the list pages need while an account is open: its storage, its undo
// history and the task preferences; none while no account is open.
void VelmoApplication::refreshTaskListContext() {
  // With no open account, the context is cleared and the list pages get nothing.
  if (!openAccountId(accounts_->session()->state())) return TaskListAppContextHub::set(std::nullopt);
  // Reads the controller's state on every call, so the lambdas below see later preference changes
  // without a refresh.
  const auto taskPreferences = [this] { return preferencesController_->state().taskPreferences; };
  TaskListAppServices services;
  services.storage = &storage_->facade();
  services.ui = &scheduler_;
  services.clock = systemUtcClock();
  services.today = [this] { return calendarDay_.current(); };
  services.toasts = toasts_;
  services.diagnostics = std::make_shared<ShellWorkspaceDiagnostics>(diagnostics_);
  services.undo = undo_->commands();
  services.selectionRequests = selectionRequests_;
  services.hidesCompletedRightAway = [taskPreferences] {
    return taskPreferences().completedTaskVisibility == CompletedTaskVisibility::hideRightAway;
  };
  services.enabledTimeOfDaySlots = [taskPreferences] { return enabledSlots(taskPreferences().todayTimesOfDay); };
  // "Until the end of the day" lists what was finished since local midnight.
  services.finishedSince = [taskPreferences]() -> std::optional<Instant> {
    if (taskPreferences().completedTaskVisibility != CompletedTaskVisibility::untilEndOfDay) return std::nullopt;
    // At 15:00 local time, 24 hours earlier is 15:00 yesterday. The next local midnight after that
    // is today's 00:00, so tasks finished since then are listed.
    return LocalCalendarDay::nextLocalMidnight(systemUtcClock()() - std::chrono::hours(24));
  };
  services.dateLocaleName = [] { return systemDateLocaleName(); };
  TaskListAppContextHub::set(std::move(services));
}

void VelmoApplication::startRoot() {
  // The order matters: undo and sign-in read accounts_, the root controller reads auth_, the
  // sidebar needs the router, and the root starts only once the sidebar exists.
  startAccounts();
  startUndo();
  startSignIn();
  root_ = std::make_unique<RootAppController>(rootInputs(), *toasts_);
  // Sign-in destinations go through the router, which exists only from here on.
  auth_->setNavigate([this](const std::string& location) { root_->router().go(location); });
  shell_->attachRouter(root_->router());
  // No reporting address is built in: diagnostics stay idle.
  navigationRecording_ = recordNavigation(root_->router(), diagnostics_);
  startSidebar();
  root_->start();
  syncButton_ = std::make_unique<SyncButtonModel>(
      accounts_->status(), accounts_->statusChanges(),
      [this](std::function<void(Outcome<void>)> done) { accounts_->syncNow(std::move(done)); });
  shell_->attachSyncButton(syncButton_.get());

  // The editing items act on the focused text field, Undo and Redo on the
  // account's history outside one, the places open once the user is in, and
  // the others stay greyed out until their actions exist.
  AppMenuInputs menuInputs;
  // A field counts only when it is editable; see focusedTextField.
  menuInputs.focusInTextField = [this] { return focusedTextField() != nullptr; };
  menuInputs.isEnabled = [this](const std::string& intent) { return canRunIntent(intent); };
  menuInputs.undoState = [this] {
    const UndoHistoryState state = undo_->commands()->state();
    return UndoMenuState{state.undoLabel, state.redoLabel};
  };
  menus_ = std::make_unique<AppMenuBarModel>(std::move(menuInputs));
  shell_->attachMenus(*menus_);
  // shell_ is the context object, so the connection ends with the shell. Each focus change has the
  // menus recheck which items are enabled.
  QObject::connect(window_, &QQuickWindow::activeFocusItemChanged, shell_.get(), [this] { menus_->focusChanged(); });
  // Whether the places may open changes with the route.
  menuRouteSubscription_ = root_->router().changes().subscribe([this](const RouteState&) { menus_->focusChanged(); });
}

bool VelmoApplication::canRunIntent(const std::string& intent) {
  // The sidebar toggle works only on the workspace branch.
  if (intent == "ToggleSidebarIntent") return root_->router().current().branch == RouteBranch::workspace;
  if (locationForIntent(intent)) {
    // A place may open when a workspace index is set or the route is not on the window branch. For
    // example, the window branch with index -1 gives false.
    return root_->router().current().workspaceIndex >= 0 || root_->router().current().branch != RouteBranch::window;
  }
  // Outside a text field, Undo and Redo follow the account's history; if canUndo() is false, Undo
  // is greyed out.
  if (!focusedTextField() && (intent == "text.undo" || intent == "text.redo")) {
    const UndoHistoryState state = undo_->commands()->state();
    return intent == "text.undo" ? state.canUndo() : state.canRedo();
  }
  // All other intents need a known editing method and a focused editable field; anything else is
  // disabled.
  return textEditingMethod(intent) != nullptr && focusedTextField() != nullptr;
}

void VelmoApplication::startSidebar() {
  AppSidebarStart start;
  start.facade = &storage_->facade();
  start.scheduler = &scheduler_;
  start.router = &root_->router();
  start.preferences = preferencesController_.get();
  start.showToast = [this](SidebarToastFields fields) {
    // The error flag picks the tone. An action is attached only when a label is given.
    AppToast toast{.id = fields.id,
                   .tone = fields.error ? AppToastTone::error : AppToastTone::info,
                   .title = fields.title,
                   .message = fields.message,
                   .duration = fields.duration};
    if (fields.actionLabel) toast.action = AppToastAction{*fields.actionLabel, fields.action};
    toasts_->show(std::move(toast));
  };
  start.dismissToast = [this](const std::string& id) { toasts_->dismiss(id); };
  start.reportError = [](std::exception_ptr error, const std::string& reason) {
    reportCaughtError(CaughtError{exceptionMessage(error), reason});
  };
  start.today = [this] { return calendarDay_.current(); };
  start.runIntent = [this](const std::string& intent) { runIntent(intent); };
  sidebar_ = startAppSidebar(std::move(start));
}

// The Files page reads the signed-in account's attachments from the storage
// thread; the transfers join it once the account session gives them.
void VelmoApplication::openAttachmentsPage(const std::string& userId) {
  // Without a user id or a storage thread, the services are cleared and the page has nothing to
  // read.
  if (userId.empty() || !storage_) return setAttachmentsPageServices(nullptr);
  auto services = std::make_shared<AttachmentsPageServices>();
  services->facade = &storage_->facade();
  // Both scope fields are set to the user id.
  services->scope = LocalTaskScope{userId, userId};
  services->storageRoot = userDataDirectory();
  services->previewRoot = attachmentPreviewRoot(userId);
  services->application = &scheduler_;
  // Each call makes a new file thread, owned by the services. fileThread points into
  // ownedFileThread and is valid while the services keep it.
  services->ownedFileThread = std::make_shared<WorkerThread>();
  services->fileThread = services->ownedFileThread.get();
  services->showErrorToast = [this](const std::string& id, const std::string& text) {
    toasts_->show(AppToast{.id = id, .tone = AppToastTone::error, .title = text, .duration = std::chrono::seconds(5)});
  };
  setAttachmentsPageServices(std::move(services));
}

QQuickItem* VelmoApplication::focusedTextField() const {
  QQuickItem* item = window_->activeFocusItem();
  // Only Qt Quick's TextInput and TextEdit count. A read-only field counts as none, so Undo and
  // Redo fall back to the account's history there.
  const bool editable = item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
  return editable && !item->property("readOnly").toBool() ? item : nullptr;
}

void VelmoApplication::runIntent(const std::string& intent) {
  if (intent == "ToggleSidebarIntent") {
    // Flips the preference; the sidebar follows preference changes.
    preferencesController_->toggleSidebar();
  } else if (const auto location = locationForIntent(intent)) {
    root_->router().go(*location);
  } else if (const char* method = textEditingMethod(intent)) {
    if (QQuickItem* field = focusedTextField()) {
      // Calls the slot by name; for example, "text.paste" calls the field's paste().
      QMetaObject::invokeMethod(field, method);
    } else if (intent == "text.undo") {
      undo_->commands()->undo();
    } else if (intent == "text.redo") {
      undo_->commands()->redo();
    }
  }
}

AppShellObject::WindowActions VelmoApplication::windowActions(QQuickWindow& window) {
  AppShellObject::WindowActions actions;
  actions.close = [this] {
    // Closing goes through the window configuration, which has the window state to write.
    if (windowConfiguration_) windowConfiguration_->closeWindow();
  };
  actions.minimize = [&window] { window.showMinimized(); };
  actions.toggleMaximize = [this] { windowAdapter_.toggleMaximize(); };
  actions.toggleFullScreen = [&window] {
    // Leaves full screen for the normal state, even when the window was maximised before.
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
  // The import path lets the statically imported plugins above resolve their modules from qrc.
  engine_ = std::make_unique<QQmlEngine>();
  engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
  installAttachmentImages(*engine_);
  QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Core/AppRoot.qml")));
  // The component is loaded from qrc. Its errors become the exception text, which velmoAppStart
  // prints.
  if (component.isError()) throw std::runtime_error(component.errorString().toStdString());
  // Initial properties are set before bindings run, so AppRoot sees the controller and the shell
  // from the start.
  QObject* created = component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(chrome_.get())},
                                                            {QStringLiteral("shell"), QVariant::fromValue(shell_.get())}});
  auto* item = qobject_cast<QQuickItem*>(created);
  if (!item) {
    // Nothing owns an object that is not an item, so it is deleted here.
    delete created;
    throw std::runtime_error("The window content is not an item: " + component.errorString().toStdString());
  }
  // content_ owns the item; the destructor resets it before engine_.
  content_.reset(item);
  item->setParentItem(window.contentItem());
  // item is the context object of both connections, so resizing stops when the item is destroyed.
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
    // Without a path, the default file in the user's data folder is used.
    if (args->databasePath) options.databasePath = args->databasePath;
    options.printDatabaseSummary = args->printDatabaseSummary;
    options.sessionInMemory = args->sessionInMemory;
    // The caller owns the returned pointer and hands it to velmoAppStop. Any std::exception during
    // start-up gives null instead.
    return new velmo::VelmoApplication(*args->messenger, *args->window, options);
  } catch (const std::exception& error) {
    std::cerr << "velmo: " << error.what() << "\n";
    return nullptr;
  }
}

void velmoAppStop(void* app) { delete static_cast<velmo::VelmoApplication*>(app); }

void velmoAppOpenLink(void* app, const char* link) {
  // Ignored when either pointer is null, for example a link that arrives after a failed start.
  if (app && link) static_cast<velmo::VelmoApplication*>(app)->links().deliver(link);
}
}
