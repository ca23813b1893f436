#pragma once

#include <memory>

#include "velmo/app_core/app_preferences_repository.h"
#include "velmo/app_core/desktop_window_adapter.h"
#include "velmo/base/scheduler.h"

namespace velmo {

inline constexpr double kMinimumWindowWidth = 720;
inline constexpr double kMinimumWindowHeight = 480;
inline constexpr double kDefaultWindowWidth = 1200;
inline constexpr double kDefaultWindowHeight = 800;
inline constexpr std::chrono::milliseconds kWindowSaveDelay{500};

// Follows the window's state events and writes its bounds and zoom state into
// the preferences 500 ms after the last move, resize, zoom or restore, and at
// once when the window closes. Nothing is saved while the window is minimised.
// A zoomed window keeps its last normal bounds in the preferences.
class DesktopWindowStatePersistence {
 public:
  DesktopWindowStatePersistence(AppPreferencesRepository& repository, DesktopWindowAdapter& adapter,
                                Scheduler& scheduler);
  ~DesktopWindowStatePersistence();

  void start();
  // Writes a pending change now (any state when forced). Returns the write's
  // failure, if it failed.
  Result<void, PreferencesWriteFailure> flush(bool force = false);
  // Stops following the window after writing a pending change.
  Result<void, PreferencesWriteFailure> dispose();

 private:
  void handle(DesktopWindowStateEvent event);
  Result<void, PreferencesWriteFailure> persistCurrentState();

  AppPreferencesRepository& repository_;
  DesktopWindowAdapter& adapter_;
  Scheduler& scheduler_;
  Subscription subscription_;
  Scheduler::TimerId saveTimer_ = 0;
  bool pending_ = false;
  bool minimized_ = false;
  bool disposed_ = false;
};

// The window's set-up at start and the one running persistence.
class DesktopWindowConfiguration {
 public:
  DesktopWindowConfiguration(AppPreferencesRepository& repository, DesktopWindowAdapter& adapter,
                             Scheduler& scheduler);
  ~DesktopWindowConfiguration();

  // Minimum size; the saved size and position, or 1200 × 800 centred; shown;
  // zoomed again when it was. Then starts the persistence (replacing any).
  void configure(const AppPreferences& saved);
  void dispose();
  // Writes the window state, then asks the window to close.
  void closeWindow();

 private:
  AppPreferencesRepository& repository_;
  DesktopWindowAdapter& adapter_;
  Scheduler& scheduler_;
  std::unique_ptr<DesktopWindowStatePersistence> persistence_;
};

}  // namespace velmo
