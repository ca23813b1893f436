#pragma once

#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>

#include "app_error_reporting.h"
#include "velmo/app_core/app_preferences_controller.h"
#include "velmo/app_core/app_preferences_repository.h"
#include "velmo/app_core/build_config.h"
#include "velmo/app_core/desktop_window_adapter.h"
#include "velmo/app_core/desktop_window_persistence.h"
#include "velmo/app_core/first_weekday.h"
#include "velmo/app_core/qt_scheduler.h"
#include "velmo/app_core/window_chrome_controller.h"
#include "velmo/base/local_calendar_day.h"
#include "velmo/data/storage_thread.h"

class QQmlEngine;
namespace velmo {
class PlatformReducedMotion;
}
class QQuickItem;
class QQuickWindow;

namespace velmo {

// The running application: what start-up created, in start-up order, alive
// until the host stops it.
class VelmoApplication {
 public:
  struct Options {
    std::optional<std::filesystem::path> databasePath;
    bool printDatabaseSummary = true;
  };

  // Runs start-up; throws when the database's folder cannot be made or the
  // window's content cannot be built. The database opens on the storage
  // thread meanwhile: when it cannot, the run ends with status 1.
  VelmoApplication(BinaryMessenger& messenger, QQuickWindow& window, const Options& options);
  ~VelmoApplication();

 private:
  void startStorage(const Options& options);
  void buildWindowContent(QQuickWindow& window);

  AppRelease release_;
  // Before everything else, so that errors of the rest of start-up are reported.
  AppErrorReporting errorReporting_;
  QtScheduler scheduler_;
  std::unique_ptr<AppPreferencesRepository> preferences_;
  std::unique_ptr<AppPreferencesController> preferencesController_;
  std::unique_ptr<PlatformReducedMotion> reducedMotion_;
  std::unique_ptr<StorageThread> storage_;
  MethodChannelDesktopWindowAdapter windowAdapter_;
  LocalCalendarDay calendarDay_;
  MethodChannelOsFirstWeekdayAdapter firstWeekdayAdapter_;
  OsFirstWeekday osFirstWeekday_;
  std::unique_ptr<WindowChromeController> chrome_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQuickItem> content_;
  std::unique_ptr<DesktopWindowConfiguration> windowConfiguration_;
  Subscription preferencesSubscription_;
};

}  // namespace velmo
