#pragma once

#include <functional>

#include "velmo/app_core/app_preferences_repository.h"
#include "velmo/base/observable.h"

namespace velmo {

// The one way screens change preferences. Every operation starts from the
// repository's current value (so a window-bounds save made directly on the
// repository is carried along), changes one thing, and writes only when the
// result differs from that value. Watchers see the new state before the write;
// a failed write puts the state back.
class AppPreferencesController {
 public:
  explicit AppPreferencesController(AppPreferencesRepository& repository);

  const AppPreferences& state() const { return state_; }
  // Each new state.
  Observable<AppPreferences> changes() const { return changes_.observable(); }

  void setThemePreference(AppThemePreference value);
  void setDarkThemeVariant(DarkThemeVariant value);
  void setAccentColor(AppAccentColor value);
  void setInterfaceScale(AppInterfaceScale value);
  void resetAppearanceDefaults();
  void setOpenOn(OpenOnTaskList value);
  void setTaskPreferences(const TaskPreferences& value);
  // Open on the Inbox and weeks from the system; the other task choices stay.
  void resetGeneralDefaults();
  // True when onboarding was already completed or the write succeeded.
  bool setOnboardingCompleted();
  void setSidebarVisible(bool visible);
  void toggleSidebar();
  void setSidebarWidth(double width);
  void setSmartListsSectionCollapsed(bool collapsed);
  // Hiding the panel also closes it; showing it does not open it.
  void setCalendarPanelShown(bool shown);
  void setCalendarPanelOpen(bool open);
  void toggleCalendarPanel();
  void setCalendarPanelWidth(double width);
  void setCalendarHidden(const std::string& calendarId, bool hidden);
  void setProjectsExpanded(bool expanded, const std::string& listKey);
  void setShowRemindersOnThisDevice(bool show);
  void setBetaUpdatesEnabled(bool enabled);
  void setLastSignInMethod(const std::optional<std::string>& method);

 private:
  // Applies the change to the repository's current value; writes when it differs.
  bool update(const std::function<void(AppPreferences&)>& change);
  bool commit(const AppPreferences& next);
  void publish(const AppPreferences& value);

  AppPreferencesRepository& repository_;
  AppPreferences state_;
  Subject<AppPreferences> changes_;
};

}  // namespace velmo
