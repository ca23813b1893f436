/*
 * Keeps an in-memory copy of the app preferences in step with the repository and tells subscribers
 * when it changes. Every setter goes through update, which applies the change to a copy of the
 * repository's current value, skips saving when nothing differs, and otherwise hands the copy to
 * commit. commit publishes the new value before saving, so listeners see it at once. If the save
 * fails, it reports the error and publishes the repository's value again, which undoes the shown
 * change. state_ changes only through publish, which emits only when the value really differs.
 */
#include "velmo/app_core/app_preferences_controller.h"

#include "velmo/app_core/caught_errors.h"

namespace velmo {

AppPreferencesController::AppPreferencesController(AppPreferencesRepository& repository)
    : repository_(repository), state_(repository.current()) {}

void AppPreferencesController::publish(const AppPreferences& value) {
  // Dropping equal values means the republish after a failed save emits only when the restored
  // value differs from the one already shown.
  if (value == state_) return;
  state_ = value;
  changes_.emit(state_);
}

bool AppPreferencesController::commit(const AppPreferences& next) {
  publish(next);
  // save sets the repository's current value to next before writing and restores its last stored
  // value if the write fails.
  const auto saved = repository_.save(next);
  if (saved) return true;
  // The repository holds the last stored value again; the screen that made
  // the change shows the failure from the answer.
  reportCaughtError({saved.error().message, "preferences/save"});
  // After a failed save the repository's current value is the last stored one, so this rolls
  // listeners back to it.
  publish(repository_.current());
  return false;
}

bool AppPreferencesController::update(const std::function<void(AppPreferences&)>& change) {
  // The change is applied to a copy of the repository's value, so a change that reproduces it,
  // such as setting the accent it already has, returns true without writing.
  const AppPreferences& base = repository_.current();
  AppPreferences next = base;
  change(next);
  if (next == base) return true;
  // The result is the save result; of the setters, only setOnboardingCompleted passes it on, and
  // the rest ignore it.
  return commit(next);
}

void AppPreferencesController::setThemePreference(AppThemePreference value) {
  update([&](AppPreferences& p) { p.themePreference = value; });
}
void AppPreferencesController::setDarkThemeVariant(DarkThemeVariant value) {
  update([&](AppPreferences& p) { p.darkThemeVariant = value; });
}
void AppPreferencesController::setAccentColor(AppAccentColor value) {
  update([&](AppPreferences& p) { p.accentColor = value; });
}
void AppPreferencesController::setInterfaceScale(AppInterfaceScale value) {
  update([&](AppPreferences& p) { p.interfaceScale = value; });
}
// Only the four appearance fields take the values of a default-constructed AppPreferences; all
// other fields keep their current values.
void AppPreferencesController::resetAppearanceDefaults() {
  update([](AppPreferences& p) {
    const AppPreferences defaults;
    p.themePreference = defaults.themePreference;
    p.darkThemeVariant = defaults.darkThemeVariant;
    p.accentColor = defaults.accentColor;
    p.interfaceScale = defaults.interfaceScale;
  });
}
void AppPreferencesController::setOpenOn(OpenOnTaskList value) {
  update([&](AppPreferences& p) { p.openOn = value; });
}
void AppPreferencesController::setTaskPreferences(const TaskPreferences& value) {
  update([&](AppPreferences& p) { p.taskPreferences = value; });
}
// Inside taskPreferences only weekStart is reset, and the other task preference fields are kept.
void AppPreferencesController::resetGeneralDefaults() {
  update([](AppPreferences& p) {
    p.openOn = OpenOnTaskList::inbox;
    p.taskPreferences.weekStart = WeekStart::system;
  });
}
bool AppPreferencesController::setOnboardingCompleted() {
  return update([](AppPreferences& p) { p.onboardingCompleted = true; });
}
void AppPreferencesController::setSidebarVisible(bool visible) {
  update([&](AppPreferences& p) { p.sidebarVisible = visible; });
}
// The new value is the negation of the repository's stored value, not of state_.
void AppPreferencesController::toggleSidebar() { setSidebarVisible(!repository_.current().sidebarVisible); }
void AppPreferencesController::setSidebarWidth(double width) {
  update([&](AppPreferences& p) { p.sidebarWidth = width; });
}
void AppPreferencesController::setSmartListsSectionCollapsed(bool collapsed) {
  update([&](AppPreferences& p) { p.smartListsSectionCollapsed = collapsed; });
}
void AppPreferencesController::setCalendarPanelShown(bool shown) {
  update([&](AppPreferences& p) {
    p.calendarPanelShown = shown;
    // Hiding the panel also closes it, so a hidden panel is never left marked open; showing it
    // leaves the open flag as it was.
    if (!shown) p.calendarPanelOpen = false;
  });
}
void AppPreferencesController::setCalendarPanelOpen(bool open) {
  update([&](AppPreferences& p) { p.calendarPanelOpen = open; });
}
void AppPreferencesController::toggleCalendarPanel() { setCalendarPanelOpen(!repository_.current().calendarPanelOpen); }
void AppPreferencesController::setCalendarPanelWidth(double width) {
  update([&](AppPreferences& p) { p.calendarPanelWidth = width; });
}
void AppPreferencesController::setCalendarHidden(const std::string& calendarId, bool hidden) {
  // withCalendarHidden gives back a whole new value that replaces p, and update still compares it
  // with the base to decide whether to save.
  update([&](AppPreferences& p) { p = p.withCalendarHidden(calendarId, hidden); });
}
void AppPreferencesController::setProjectsExpanded(bool expanded, const std::string& listKey) {
  update([&](AppPreferences& p) { p = p.withProjectsExpanded(expanded, listKey); });
}
void AppPreferencesController::setShowRemindersOnThisDevice(bool show) {
  update([&](AppPreferences& p) { p.showRemindersOnThisDevice = show; });
}
void AppPreferencesController::setBetaUpdatesEnabled(bool enabled) {
  update([&](AppPreferences& p) { p.betaUpdatesEnabled = enabled; });
}
void AppPreferencesController::setLastSignInMethod(const std::optional<std::string>& method) {
  update([&](AppPreferences& p) { p.lastSignInMethod = method; });
}

}  // namespace velmo
