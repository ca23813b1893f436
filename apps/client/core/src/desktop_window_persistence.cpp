/*
 * Restores the saved window size, position and maximized state at startup and writes later changes
 * back to preferences. DesktopWindowConfiguration applies the saved state through the adapter,
 * then creates a DesktopWindowStatePersistence that subscribes to window events. Moves, resizes
 * and maximize changes are debounced with a scheduler timer, while a close writes at once. Nothing
 * is saved while the window is minimized. start must be called after construction, and dispose
 * writes any pending change before the object stops listening.
 */
#include "velmo/app_core/desktop_window_persistence.h"

#include <cmath>

#include "velmo/app_core/caught_errors.h"

namespace velmo {
namespace {

// A saved size counts only if both dimensions are present, finite and at least the minimums. A NaN
// width, or one below kMinimumWindowWidth, makes the window open at the default size and centered.
bool usableSize(const AppPreferences& saved) {
  if (!saved.windowWidth || !saved.windowHeight) return false;
  const double width = *saved.windowWidth;
  const double height = *saved.windowHeight;
  return std::isfinite(width) && std::isfinite(height) && width >= kMinimumWindowWidth &&
         height >= kMinimumWindowHeight;
}

}  // namespace

DesktopWindowStatePersistence::DesktopWindowStatePersistence(AppPreferencesRepository& repository,
                                                             DesktopWindowAdapter& adapter, Scheduler& scheduler)
    : repository_(repository), adapter_(adapter), scheduler_(scheduler) {}

// The timer is cancelled first so that its callback, which captures this, cannot run after
// destruction.
DesktopWindowStatePersistence::~DesktopWindowStatePersistence() {
  scheduler_.cancel(saveTimer_);
  subscription_.cancel();
}

void DesktopWindowStatePersistence::start() {
  // Repeated calls and calls after dispose do nothing, so only one subscription exists at a time.
  if (disposed_ || subscription_.active()) return;
  subscription_ = adapter_.onWindowStateChanged().subscribe([this](const DesktopWindowStateEvent& event) {
    handle(event);
  });
}

void DesktopWindowStatePersistence::handle(DesktopWindowStateEvent event) {
  if (disposed_) return;
  switch (event) {
    // A minimize only sets the flag and schedules no save, so the minimized geometry is not
    // stored.
    case DesktopWindowStateEvent::minimized:
      minimized_ = true;
      return;
    case DesktopWindowStateEvent::closed:
      // A close writes immediately through a forced flush, and a failed write is reported.
      if (auto written = flush(true); !written) reportCaughtError({written.error().message, "desktop-window-state"});
      return;
    case DesktopWindowStateEvent::restored:
    case DesktopWindowStateEvent::maximized:
    case DesktopWindowStateEvent::moved:
      // Each of these events means the window is visible again.
      minimized_ = false;
      break;
    // A resize leaves the minimized flag as it is, so a resize while minimized is not saved.
    case DesktopWindowStateEvent::resized:
      break;
    case DesktopWindowStateEvent::metricsChanged:
      return;
  }
  if (minimized_) return;
  pending_ = true;
  // Each event restarts the delay, so a drag made of many moves is written once, after the last
  // move.
  scheduler_.cancel(saveTimer_);
  saveTimer_ = scheduler_.postAfter(kWindowSaveDelay, [this] {
    // Cleared before flushing so that flush does not cancel a timer that has already fired.
    saveTimer_ = 0;
    if (auto written = flush(); !written) reportCaughtError({written.error().message, "desktop-window-state"});
  });
}

// force makes a write happen even when nothing is pending. A write returns the repository's
// result, and every skipped case returns success.
Result<void, PreferencesWriteFailure> DesktopWindowStatePersistence::flush(bool force) {
  if (disposed_) return {};
  if (force) pending_ = true;
  if (!pending_) return {};
  scheduler_.cancel(saveTimer_);
  saveTimer_ = 0;
  pending_ = false;
  return persistCurrentState();
}

Result<void, PreferencesWriteFailure> DesktopWindowStatePersistence::persistCurrentState() {
  if (disposed_ || minimized_) return {};
  // While the window is maximized only the flag is written, and the last normal size and position
  // are kept for a later restore.
  if (adapter_.isMaximized()) {
    AppPreferences next = repository_.current();
    next.windowIsMaximized = true;
    return repository_.save(next);
  }
  const auto read = adapter_.readBounds();
  // A failed read or a size a window cannot have is never stored: the next
  // start would open at it.
  if (!read) return {};
  const WindowBounds bounds = *read;
  if (!std::isfinite(bounds.left) || !std::isfinite(bounds.top) || !std::isfinite(bounds.width) ||
      !std::isfinite(bounds.height) || bounds.width <= 0 || bounds.height <= 0) {
    return {};
  }
  // Read after the bounds arrived, so a preference changed meanwhile is kept.
  AppPreferences next = repository_.current();
  next.windowWidth = bounds.width;
  next.windowHeight = bounds.height;
  next.windowX = bounds.left;
  next.windowY = bounds.top;
  next.windowIsMaximized = false;
  return repository_.save(next);
}

// Cancels the timer and unsubscribes before flushing, so no new event or timer can start another
// write. disposed_ is set afterwards because flush returns early once it is set.
Result<void, PreferencesWriteFailure> DesktopWindowStatePersistence::dispose() {
  if (disposed_) return {};
  scheduler_.cancel(saveTimer_);
  saveTimer_ = 0;
  subscription_.cancel();
  auto written = flush();
  disposed_ = true;
  return written;
}

DesktopWindowConfiguration::DesktopWindowConfiguration(AppPreferencesRepository& repository,
                                                       DesktopWindowAdapter& adapter, Scheduler& scheduler)
    : repository_(repository), adapter_(adapter), scheduler_(scheduler) {}

DesktopWindowConfiguration::~DesktopWindowConfiguration() { dispose(); }

void DesktopWindowConfiguration::configure(const AppPreferences& saved) {
  // Any earlier persistence is torn down first, which writes its pending state, before the saved
  // state is applied again.
  dispose();
  adapter_.setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
  // A maximized window skips size and position: it is shown first and then maximized.
  const bool zoomed = saved.windowIsMaximized.value_or(false);
  if (!zoomed) {
    if (usableSize(saved)) {
      adapter_.setSize(*saved.windowWidth, *saved.windowHeight);
      if (saved.windowX && saved.windowY) adapter_.setPosition(*saved.windowX, *saved.windowY);
    } else {
      adapter_.setSize(kDefaultWindowWidth, kDefaultWindowHeight);
      adapter_.center();
    }
  }
  adapter_.show();
  if (zoomed) adapter_.maximize();
  // Created after the initial size, position and maximize calls, so events those calls emit
  // synchronously are not saved back.
  persistence_ = std::make_unique<DesktopWindowStatePersistence>(repository_, adapter_, scheduler_);
  persistence_->start();
}

void DesktopWindowConfiguration::dispose() {
  if (!persistence_) return;
  // Moved out first so that persistence_ is already empty while dispose runs.
  auto persistence = std::move(persistence_);
  if (auto written = persistence->dispose(); !written) {
    reportCaughtError({written.error().message, "desktop-window-state"});
  }
}

void DesktopWindowConfiguration::closeWindow() {
  if (persistence_) (void)persistence_->flush(true);  // the window closes even when the write failed
  adapter_.close();
}

}  // namespace velmo
