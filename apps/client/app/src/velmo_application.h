#pragma once

#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>

#include "app_error_reporting.h"
#include "velmo/app_core/app_shell_object.h"
#include "velmo/app_core/app_toasts.h"
#include "velmo/app_core/diagnostics.h"
#include "velmo/app_core/error_log.h"
#include "velmo/app_core/link_inbox.h"
#include "velmo/app_core/menu/app_menu_model.h"
#include "velmo/app_core/root_app_controller.h"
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
#include "velmo/data/storage_thread.h"

class QQmlEngine;
namespace velmo {
class PlatformReducedMotion;
class Backend;
class HttpClient;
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

 private:
  std::vector<StartupStep> startupSteps();
  void startBackend(std::function<void(std::optional<StartupFailure>)> done);
  void openDatabase(std::function<void(std::optional<StartupFailure>)> done);
  void startRoot();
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
  AppToasts toasts_;
  LinkInbox links_;
  std::shared_ptr<HttpClient> httpClient_;
  std::shared_ptr<Backend> backend_;
  std::unique_ptr<StorageThread> storage_;
  Subject<SignInSnapshot> signInChanges_;
  Subject<bool> unchanging_;
  std::unique_ptr<RootAppController> root_;
  Subscription navigationRecording_;
  std::unique_ptr<AppMenuBarModel> menus_;
  Subscription menuRouteSubscription_;
  std::unique_ptr<StartupSequence> startup_;
  std::unique_ptr<AppShellObject> shell_;
  std::unique_ptr<WindowChromeController> chrome_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQuickItem> content_;
  std::unique_ptr<DesktopWindowConfiguration> windowConfiguration_;
  Subscription preferencesSubscription_;
  Subscription sessionSubscription_;
  bool signedInAtStart_ = false;
};

}  // namespace velmo
