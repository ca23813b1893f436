#pragma once

#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>

#include "app_error_reporting.h"
#include "velmo/auth/auth_account.h"
#include "velmo/auth_quick/runtime_first_sync.h"
#include "velmo/app_core/app_shell_object.h"
#include "velmo/app_core/app_toasts.h"
#include "velmo/app_core/diagnostics.h"
#include "velmo/app_core/error_log.h"
#include "velmo/app_core/link_inbox.h"
#include "velmo/app_core/menu/app_menu_model.h"
#include "velmo/app_core/root_app_controller.h"
#include "velmo/app_core/sync/sync_button.h"
#include "velmo/app_core/startup_sequence.h"
#include "velmo/app_core/app_preferences_controller.h"
#include "velmo/app_core/app_preferences_repository.h"
#include "velmo/app_core/build_config.h"
#include "velmo/app_core/desktop_window_adapter.h"
#include "velmo/app_core/desktop_window_persistence.h"
#include "velmo/app_core/first_weekday.h"
#include "velmo/app_core/qt_scheduler.h"
#include "velmo/app_core/window_chrome_controller.h"
#include "velmo/base/local_calendar_day.h"
#include "velmo/base/worker_thread.h"
#include "velmo/app_undo/account_undo.h"
#include "velmo/data/account/account_runtime.h"
#include "velmo/data/providers/provider_container.h"
#include "velmo/data/storage_thread.h"

class QQmlEngine;
namespace velmo {
class PlatformReducedMotion;
class AuthFeature;
class Backend;
class CancellableHttpClient;
class HttpClient;
class LocalDatabase;
}
class QQuickItem;
class QQuickWindow;

namespace velmo {

// The running application: what start-up created, in start-up order, alive
// until the host stops it. The window shows the start-up page at once; the
// steps that may fail or take time (the backend client, the database, the
// root) run in the event loop and end on the routed page or on the failure
// page.
class VelmoApplication {
 public:
  struct Options {
    std::optional<std::filesystem::path> databasePath;
    bool printDatabaseSummary = true;
    // The signed-in session lives in memory only (tests and throwaway runs).
    bool sessionInMemory = false;
  };

  // Throws when the database's folder cannot be made or the window's content
  // cannot be built.
  VelmoApplication(BinaryMessenger& messenger, QQuickWindow& window, const Options& options);
  ~VelmoApplication();

  // Saves the window state, then ends the run with the status.
  void quit(int status);
  // The links handed over by a second start, for the sign-in callbacks.
  LinkInbox& links() { return links_; }
  // What runs for accounts (session, sign-in, sync); none until the root step.
  AccountRuntime* accounts() { return accounts_.get(); }

 private:
  void registerFeaturePages();
  std::vector<StartupStep> startupSteps();
  void startBackend(std::function<void(std::optional<StartupFailure>)> done);
  void openDatabase(std::function<void(std::optional<StartupFailure>)> done);
  void startRoot();
  void startAccounts();
  void startSignIn();
  RootAppInputs rootInputs();
  void startUndo();
  bool canRunIntent(const std::string& intent);
  void startSidebar();
  void buildWindowContent(QQuickWindow& window);
  QQuickItem* focusedTextField() const;
  void openAttachmentsPage(const std::string& userId);
  void runIntent(const std::string& intent);
  AppShellObject::WindowActions windowActions(QQuickWindow& window);

  Options options_;
  QQuickWindow* window_;
  std::filesystem::path databasePath_;
  AppRelease release_;
  // Writes the local error log, off the UI thread.
  WorkerThread errorLogWriter_;
  // Before everything else, so that errors of the rest of start-up are reported.
  AppErrorReporting errorReporting_;
  Diagnostics diagnostics_;
  QtScheduler scheduler_;
  std::unique_ptr<AppPreferencesRepository> preferences_;
  std::unique_ptr<AppPreferencesController> preferencesController_;
  std::unique_ptr<PlatformReducedMotion> reducedMotion_;
  MethodChannelDesktopWindowAdapter windowAdapter_;
  LocalCalendarDay calendarDay_;
  MethodChannelOsFirstWeekdayAdapter firstWeekdayAdapter_;
  OsFirstWeekday osFirstWeekday_;
  std::shared_ptr<AppToasts> toasts_ = std::make_shared<AppToasts>();
  LinkInbox links_;
  // Every request of the backend client; the open account's are cancelled on close.
  std::shared_ptr<CancellableHttpClient> httpClient_;
  std::shared_ptr<Backend> backend_;
  std::unique_ptr<StorageThread> storage_;
  // The storage thread's database: only the sync engine's work posted there uses it.
  LocalDatabase* syncedDatabase_ = nullptr;
  // Declared after the storage thread: destroyed before it.
  std::unique_ptr<AccountRuntime> accounts_;
  std::unique_ptr<ProviderContainer> providers_;
  std::unique_ptr<AccountUndo> undo_;
  Subscription accountIdFollowing_;
  Subscription dayFollowing_;
  Subscription visibilityFollowing_;
  Subscription undoServiceFollowing_;
  Subscription undoStateFollowing_;
  Subject<bool> unchanging_;
  std::unique_ptr<AuthAccountPort> accountPort_;
  std::unique_ptr<RuntimeFirstSync> firstSync_;
  std::unique_ptr<AuthFeature> auth_;
  std::unique_ptr<RootAppController> root_;
  Subscription navigationRecording_;
  std::unique_ptr<AppMenuBarModel> menus_;
  std::unique_ptr<SyncButtonModel> syncButton_;
  // The workspace sidebar (QML's `Sidebar`), made once the router exists.
  std::unique_ptr<QObject> sidebar_;
  Subscription menuRouteSubscription_;
  std::unique_ptr<StartupSequence> startup_;
  std::unique_ptr<AppShellObject> shell_;
  std::unique_ptr<WindowChromeController> chrome_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQuickItem> content_;
  std::unique_ptr<DesktopWindowConfiguration> windowConfiguration_;
  Subscription preferencesSubscription_;
};

}  // namespace velmo
