#pragma once

#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/app_ui/app_colors.h"
#include "velmo/tasks/models/completed_task_visibility.h"
#include "velmo/tasks/models/task_when.h"

namespace velmo {

enum class AppThemePreference { system, light, dark };
enum class AppInterfaceScale { compact, standard, comfortable, large };
enum class OpenOnTaskList { inbox, today, upcoming };
enum class TodayTimesOfDay { none, evening, morningAndEvening, fullDay };
enum class WeekStart { system, monday, sunday };

// Stored names (the JSON holds them) and display labels of every preference
// enumeration, including the accent and the dark variant of app_ui.
template <class E>
struct PreferenceEnum {
  E value;
  std::string_view name;
  std::string_view label;
};
template <class E>
std::span<const PreferenceEnum<E>> preferenceEnumValues();

template <>
std::span<const PreferenceEnum<AppThemePreference>> preferenceEnumValues();
template <>
std::span<const PreferenceEnum<DarkThemeVariant>> preferenceEnumValues();
template <>
std::span<const PreferenceEnum<AppAccentColor>> preferenceEnumValues();
template <>
std::span<const PreferenceEnum<AppInterfaceScale>> preferenceEnumValues();
template <>
std::span<const PreferenceEnum<OpenOnTaskList>> preferenceEnumValues();
template <>
std::span<const PreferenceEnum<TodayTimesOfDay>> preferenceEnumValues();
template <>
std::span<const PreferenceEnum<CompletedTaskVisibility>> preferenceEnumValues();
template <>
std::span<const PreferenceEnum<WeekStart>> preferenceEnumValues();

template <class E>
std::string_view storedName(E value) {
  for (const auto& entry : preferenceEnumValues<E>()) {
    if (entry.value == value) return entry.name;
  }
  return {};
}
template <class E>
std::string_view preferenceLabel(E value) {
  for (const auto& entry : preferenceEnumValues<E>()) {
    if (entry.value == value) return entry.label;
  }
  return {};
}
template <class E>
std::optional<E> fromStoredName(std::string_view name) {
  for (const auto& entry : preferenceEnumValues<E>()) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

double scaleFactor(AppInterfaceScale scale);
// The time-of-day slots a Today setup offers besides `day` (always available).
std::set<TaskWhenSlot> enabledSlots(TodayTimesOfDay times);
// The date with slot `day` when its slot is not enabled; unchanged otherwise.
TaskWhenDate foldDisabledTimeOfDay(const TaskWhenDate& date, const std::set<TaskWhenSlot>& enabled);

// A set of texts that remembers insertion order and compares as a set.
class OrderedIdSet {
 public:
  OrderedIdSet() = default;
  OrderedIdSet(std::initializer_list<std::string> ids);

  bool contains(std::string_view id) const;
  // Adds at the end unless present; removes if present.
  void insert(std::string id);
  void erase(std::string_view id);
  const std::vector<std::string>& inInsertionOrder() const { return ids_; }
  std::vector<std::string> sorted() const;
  bool empty() const { return ids_.empty(); }

  friend bool operator==(const OrderedIdSet& a, const OrderedIdSet& b);

 private:
  std::vector<std::string> ids_;
};

struct TaskPreferences {
  TodayTimesOfDay todayTimesOfDay = TodayTimesOfDay::evening;
  CompletedTaskVisibility completedTaskVisibility = CompletedTaskVisibility::untilLeaveList;
  WeekStart weekStart = WeekStart::system;
  bool recognizeTitleMetadata = true;

  friend bool operator==(const TaskPreferences&, const TaskPreferences&) = default;
};

// Every presentation preference of the app, one immutable value stored as one
// JSON text (toJsonString / fromJsonString). Copy it and change a field to
// make a new value.
struct AppPreferences {
  OrderedIdSet collapsedProjectTaskListIds;
  std::optional<double> windowWidth;
  std::optional<double> windowHeight;
  std::optional<double> windowX;
  std::optional<double> windowY;
  std::optional<bool> windowIsMaximized;
  AppThemePreference themePreference = AppThemePreference::system;
  DarkThemeVariant darkThemeVariant = DarkThemeVariant::neutral;
  AppAccentColor accentColor = AppAccentColor::terracotta;
  AppInterfaceScale interfaceScale = AppInterfaceScale::standard;
  TaskPreferences taskPreferences;
  OpenOnTaskList openOn = OpenOnTaskList::inbox;
  bool onboardingCompleted = false;
  bool sidebarVisible = true;
  bool showRemindersOnThisDevice = true;
  std::optional<double> sidebarWidth;
  bool smartListsSectionCollapsed = false;
  bool betaUpdatesEnabled = false;
  std::optional<std::string> lastSignInMethod;
  bool calendarPanelShown = true;
  bool calendarPanelOpen = false;
  std::optional<double> calendarPanelWidth;
  OrderedIdSet hiddenCalendarIds;

  // The compact JSON object, keys in their fixed order; absent values left out.
  std::string toJsonString() const;
  // Never fails on bad data: each malformed field falls back on its own; no
  // text, a text that is not JSON or not a JSON object gives the defaults.
  static AppPreferences fromJsonString(const std::optional<std::string>& text);
  // Whether the text is a stored preferences value at all (a JSON object),
  // however many of its fields are missing or malformed.
  static bool isStoredValue(const std::string& text);

  bool isProjectsExpanded(std::string_view key) const { return !collapsedProjectTaskListIds.contains(key); }
  AppPreferences withProjectsExpanded(bool expanded, const std::string& key) const;
  AppPreferences withCalendarHidden(const std::string& calendarId, bool hidden) const;

  friend bool operator==(const AppPreferences&, const AppPreferences&) = default;
};

std::ostream& operator<<(std::ostream& out, const TaskPreferences& preferences);
std::ostream& operator<<(std::ostream& out, const AppPreferences& preferences);

}  // namespace velmo
