/*
 * Saves app preferences to JSON and reads them back, and holds the tables that pair each
 * preference enum with two strings. Writing uses ordered_json, so keys come out in a fixed order.
 * ID sets are written sorted, and optional fields with no value are left out. Reading is lenient:
 * missing text, unparsable text, a non-object, a missing field or a field of the wrong type all
 * fall back to defaults instead of failing. Free helpers turn the scale into a factor and the
 * times-of-day choice into the set of enabled slots, and move a date off a disabled slot.
 */
#include "velmo/app_core/app_preferences.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace velmo {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Each row pairs a value with a camel-case string and a display string. The specializations below
// expose these tables through preferenceEnumValues.
constexpr std::array<PreferenceEnum<AppThemePreference>, 3> kThemes{{
    {AppThemePreference::system, "system", "System"},
    {AppThemePreference::light, "light", "Light"},
    {AppThemePreference::dark, "dark", "Dark"},
}};
constexpr std::array<PreferenceEnum<DarkThemeVariant>, 2> kDarkVariants{{
    {DarkThemeVariant::neutral, "neutral", "Charcoal"},
    {DarkThemeVariant::pureBlack, "pureBlack", "Pure Black"},
}};
constexpr std::array<PreferenceEnum<AppAccentColor>, 5> kAccents{{
    {AppAccentColor::terracotta, "terracotta", "Terracotta"},
    {AppAccentColor::calmBlue, "calmBlue", "Calm Blue"},
    {AppAccentColor::sage, "sage", "Sage"},
    {AppAccentColor::amber, "amber", "Amber"},
    {AppAccentColor::graphite, "graphite", "Graphite"},
}};
// The display strings match scaleFactor below: compact's "90%" is 0.9.
constexpr std::array<PreferenceEnum<AppInterfaceScale>, 4> kScales{{
    {AppInterfaceScale::compact, "compact", "90%"},
    {AppInterfaceScale::standard, "standard", "100%"},
    {AppInterfaceScale::comfortable, "comfortable", "110%"},
    {AppInterfaceScale::large, "large", "120%"},
}};
constexpr std::array<PreferenceEnum<OpenOnTaskList>, 3> kOpenOn{{
    {OpenOnTaskList::inbox, "inbox", "Inbox"},
    {OpenOnTaskList::today, "today", "Today"},
    {OpenOnTaskList::upcoming, "upcoming", "Upcoming"},
}};
constexpr std::array<PreferenceEnum<TodayTimesOfDay>, 4> kTimesOfDay{{
    {TodayTimesOfDay::none, "none", "None"},
    {TodayTimesOfDay::evening, "evening", "Evening"},
    {TodayTimesOfDay::morningAndEvening, "morningAndEvening", "Morning & Evening"},
    {TodayTimesOfDay::fullDay, "fullDay", "Full Day"},
}};
constexpr std::array<PreferenceEnum<CompletedTaskVisibility>, 3> kCompletedVisibility{{
    {CompletedTaskVisibility::hideRightAway, "hideRightAway", "Hide right away"},
    {CompletedTaskVisibility::untilLeaveList, "untilLeaveList", "Until I leave the list"},
    {CompletedTaskVisibility::untilEndOfDay, "untilEndOfDay", "Until end of day"},
}};
constexpr std::array<PreferenceEnum<WeekStart>, 3> kWeekStarts{{
    {WeekStart::system, "system", "System"},
    {WeekStart::monday, "monday", "Monday"},
    {WeekStart::sunday, "sunday", "Sunday"},
}};

// Readers of one field of a decoded object; each falls back on its own.
template <class E>
E readEnum(const Json& object, const char* key, E fallback) {
  // A missing key, a non-string, or text that names no value all give the fallback. For example,
  // "themePreference": 3 reads as the given default.
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return fallback;
  return fromStoredName<E>(found->get_ref<const std::string&>()).value_or(fallback);
}

std::optional<double> readReal(const Json& object, const char* key) {
  const auto found = object.find(key);
  // is_number accepts integers too, so 800 reads as 800.0.
  if (found == object.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

std::optional<bool> readBool(const Json& object, const char* key) {
  const auto found = object.find(key);
  // Only real JSON booleans count: the string "true" or the number 1 read as absent.
  if (found == object.end() || !found->is_boolean()) return std::nullopt;
  return found->get<bool>();
}

std::optional<std::string> readText(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

OrderedIdSet readIds(const Json& object, const char* key) {
  OrderedIdSet ids;
  const auto found = object.find(key);
  // A field that is not an array yields an empty set.
  if (found == object.end() || !found->is_array()) return ids;
  for (const auto& element : *found) {
    // Non-strings and empty strings are skipped. Repeats keep only their first position.
    if (element.is_string() && !element.get_ref<const std::string&>().empty()) ids.insert(element.get<std::string>());
  }
  return ids;
}

TaskPreferences readTaskPreferences(const Json& object) {
  const auto found = object.find("tasks");
  TaskPreferences defaults;
  // A missing or non-object "tasks" gives the defaults for all four fields.
  if (found == object.end() || !found->is_object()) return defaults;
  const Json& tasks = *found;
  return TaskPreferences{
      readEnum(tasks, "todayTimesOfDay", defaults.todayTimesOfDay),
      readEnum(tasks, "completedTaskVisibility", defaults.completedTaskVisibility),
      readEnum(tasks, "weekStart", defaults.weekStart),
      readBool(tasks, "recognizeTitleMetadata").value_or(true),
  };
}

template <class T>
void putIfPresent(OrderedJson& object, const char* key, const std::optional<T>& value) {
  // An empty optional leaves the key out instead of writing null, and reading treats a missing key
  // as empty.
  if (value) object[key] = *value;
}

std::string name(auto value) { return std::string(storedName(value)); }

// An empty value prints as null.
void printOptional(std::ostream& out, const auto& value) {
  if (value) {
    out << *value;
  } else {
    out << "null";
  }
}

// Prints in insertion order, unlike the JSON, which is sorted. Inserting b then a prints {b, a}.
void printIds(std::ostream& out, const OrderedIdSet& ids) {
  out << '{';
  const auto& list = ids.inInsertionOrder();
  for (std::size_t i = 0; i < list.size(); ++i) out << (i ? ", " : "") << list[i];
  out << '}';
}

}  // namespace

// Each specialization exposes one of the tables above as a span.
template <>
std::span<const PreferenceEnum<AppThemePreference>> preferenceEnumValues() { return kThemes; }
template <>
std::span<const PreferenceEnum<DarkThemeVariant>> preferenceEnumValues() { return kDarkVariants; }
template <>
std::span<const PreferenceEnum<AppAccentColor>> preferenceEnumValues() { return kAccents; }
template <>
std::span<const PreferenceEnum<AppInterfaceScale>> preferenceEnumValues() { return kScales; }
template <>
std::span<const PreferenceEnum<OpenOnTaskList>> preferenceEnumValues() { return kOpenOn; }
template <>
std::span<const PreferenceEnum<TodayTimesOfDay>> preferenceEnumValues() { return kTimesOfDay; }
template <>
std::span<const PreferenceEnum<CompletedTaskVisibility>> preferenceEnumValues() { return kCompletedVisibility; }
template <>
std::span<const PreferenceEnum<WeekStart>> preferenceEnumValues() { return kWeekStarts; }

// The return after the switch covers values outside the named enumerators.
double scaleFactor(AppInterfaceScale scale) {
  switch (scale) {
    case AppInterfaceScale::compact:
      return 0.9;
    case AppInterfaceScale::standard:
      return 1.0;
    case AppInterfaceScale::comfortable:
      return 1.1;
    case AppInterfaceScale::large:
      return 1.2;
  }
  return 1.0;
}

// Each choice lists the slots a Today task may use; none allows only a plain day.
std::set<TaskWhenSlot> enabledSlots(TodayTimesOfDay times) {
  switch (times) {
    case TodayTimesOfDay::none:
      return {};
    case TodayTimesOfDay::evening:
      return {TaskWhenSlot::evening};
    case TodayTimesOfDay::morningAndEvening:
      return {TaskWhenSlot::morning, TaskWhenSlot::evening};
    case TodayTimesOfDay::fullDay:
      return {TaskWhenSlot::morning, TaskWhenSlot::afternoon, TaskWhenSlot::evening};
  }
  return {};
}

TaskWhenDate foldDisabledTimeOfDay(const TaskWhenDate& date, const std::set<TaskWhenSlot>& enabled) {
  // A plain day is always kept. A date on a disabled slot keeps its date and moves to day: an
  // evening task under none becomes a day task.
  if (date.slot == TaskWhenSlot::day || enabled.contains(date.slot)) return date;
  return TaskWhenDate{date.date, TaskWhenSlot::day};
}

OrderedIdSet::OrderedIdSet(std::initializer_list<std::string> ids) {
  for (const auto& id : ids) insert(id);
}

// A linear search, so inserting costs time in proportion to the set's size.
bool OrderedIdSet::contains(std::string_view id) const { return std::ranges::find(ids_, id) != ids_.end(); }

void OrderedIdSet::insert(std::string id) {
  // A repeat is ignored and the first position is kept.
  if (!contains(id)) ids_.push_back(std::move(id));
}

void OrderedIdSet::erase(std::string_view id) { std::erase(ids_, id); }

std::vector<std::string> OrderedIdSet::sorted() const {
  auto copy = ids_;
  std::ranges::sort(copy);  // byte order of UTF-8 is code-point order
  return copy;
}

// Order does not count: a set of a and b equals a set of b and a.
bool operator==(const OrderedIdSet& a, const OrderedIdSet& b) { return a.sorted() == b.sorted(); }

std::string AppPreferences::toJsonString() const {
  // ordered_json keeps insertion order, so the output follows the order of the writes below.
  OrderedJson object = OrderedJson::object();
  // Sorted, so the same set always serializes to the same text.
  object["collapsedProjectTaskListIds"] = collapsedProjectTaskListIds.sorted();
  object["hiddenCalendarIds"] = hiddenCalendarIds.sorted();
  putIfPresent(object, "windowWidth", windowWidth);
  putIfPresent(object, "windowHeight", windowHeight);
  putIfPresent(object, "windowX", windowX);
  putIfPresent(object, "windowY", windowY);
  putIfPresent(object, "windowIsMaximized", windowIsMaximized);
  object["themePreference"] = name(themePreference);
  object["darkThemeVariant"] = name(darkThemeVariant);
  object["accentColor"] = name(accentColor);
  object["interfaceScale"] = name(interfaceScale);
  OrderedJson tasks = OrderedJson::object();
  tasks["todayTimesOfDay"] = name(taskPreferences.todayTimesOfDay);
  tasks["completedTaskVisibility"] = name(taskPreferences.completedTaskVisibility);
  tasks["weekStart"] = name(taskPreferences.weekStart);
  tasks["recognizeTitleMetadata"] = taskPreferences.recognizeTitleMetadata;
  object["tasks"] = std::move(tasks);
  object["openOn"] = name(openOn);
  object["onboardingCompleted"] = onboardingCompleted;
  object["sidebarVisible"] = sidebarVisible;
  object["showRemindersOnThisDevice"] = showRemindersOnThisDevice;
  putIfPresent(object, "sidebarWidth", sidebarWidth);
  object["smartListsSectionCollapsed"] = smartListsSectionCollapsed;
  object["betaUpdatesEnabled"] = betaUpdatesEnabled;
  putIfPresent(object, "lastSignInMethod", lastSignInMethod);
  object["calendarPanelShown"] = calendarPanelShown;
  object["calendarPanelOpen"] = calendarPanelOpen;
  putIfPresent(object, "calendarPanelWidth", calendarPanelWidth);
  // dump() with no arguments writes compact text with no indentation.
  return object.dump();
}

// Only a JSON object counts. Arrays, scalars and unparsable text all give false.
bool AppPreferences::isStoredValue(const std::string& text) {
  try {
    return Json::parse(text).is_object();
  } catch (const Json::parse_error&) {
    return false;
  }
}

AppPreferences AppPreferences::fromJsonString(const std::optional<std::string>& text) {
  // No stored text means all defaults.
  if (!text) return AppPreferences{};
  Json object;
  try {
    object = Json::parse(*text);
  } catch (const Json::parse_error&) {
    return AppPreferences{};
  }
  // A top-level value that is not an object is thrown away as a whole, not read in part.
  if (!object.is_object()) return AppPreferences{};

  AppPreferences preferences;
  preferences.collapsedProjectTaskListIds = readIds(object, "collapsedProjectTaskListIds");
  preferences.hiddenCalendarIds = readIds(object, "hiddenCalendarIds");
  preferences.windowWidth = readReal(object, "windowWidth");
  preferences.windowHeight = readReal(object, "windowHeight");
  preferences.windowX = readReal(object, "windowX");
  preferences.windowY = readReal(object, "windowY");
  preferences.windowIsMaximized = readBool(object, "windowIsMaximized");
  preferences.themePreference = readEnum(object, "themePreference", AppThemePreference::system);
  preferences.darkThemeVariant = readEnum(object, "darkThemeVariant", DarkThemeVariant::neutral);
  preferences.accentColor = readEnum(object, "accentColor", AppAccentColor::terracotta);
  preferences.interfaceScale = readEnum(object, "interfaceScale", AppInterfaceScale::standard);
  preferences.taskPreferences = readTaskPreferences(object);
  preferences.openOn = readEnum(object, "openOn", OpenOnTaskList::inbox);
  // A stored object without the flag comes from before onboarding existed.
  preferences.onboardingCompleted = readBool(object, "onboardingCompleted").value_or(true);
  // Each boolean has its own default when absent, so missing fields differ from false.
  preferences.sidebarVisible = readBool(object, "sidebarVisible").value_or(true);
  preferences.showRemindersOnThisDevice = readBool(object, "showRemindersOnThisDevice").value_or(true);
  preferences.sidebarWidth = readReal(object, "sidebarWidth");
  preferences.smartListsSectionCollapsed = readBool(object, "smartListsSectionCollapsed").value_or(false);
  preferences.betaUpdatesEnabled = readBool(object, "betaUpdatesEnabled").value_or(false);
  preferences.lastSignInMethod = readText(object, "lastSignInMethod");
  preferences.calendarPanelShown = readBool(object, "calendarPanelShown").value_or(true);
  preferences.calendarPanelOpen = readBool(object, "calendarPanelOpen").value_or(false);
  preferences.calendarPanelWidth = readReal(object, "calendarPanelWidth");
  return preferences;
}

// Returns a changed copy and leaves this one alone. Expanding removes the key and collapsing adds
// it, and repeating either has no further effect.
AppPreferences AppPreferences::withProjectsExpanded(bool expanded, const std::string& key) const {
  AppPreferences copy = *this;
  if (expanded) {
    copy.collapsedProjectTaskListIds.erase(key);
  } else {
    copy.collapsedProjectTaskListIds.insert(key);
  }
  return copy;
}

// Hiding adds the ID and showing removes it, on a copy.
AppPreferences AppPreferences::withCalendarHidden(const std::string& calendarId, bool hidden) const {
  AppPreferences copy = *this;
  if (hidden) {
    copy.hiddenCalendarIds.insert(calendarId);
  } else {
    copy.hiddenCalendarIds.erase(calendarId);
  }
  return copy;
}

std::ostream& operator<<(std::ostream& out, const TaskPreferences& p) {
  return out << "TaskPreferences(todayTimesOfDay: " << storedName(p.todayTimesOfDay)
             << ", completedTaskVisibility: " << storedName(p.completedTaskVisibility)
             << ", weekStart: " << storedName(p.weekStart)
             << ", recognizeTitleMetadata: " << (p.recognizeTitleMetadata ? "true" : "false") << ")";
}

// Field order here differs from the JSON: hidden calendar IDs come last.
std::ostream& operator<<(std::ostream& out, const AppPreferences& p) {
  const auto flag = [](bool b) { return b ? "true" : "false"; };
  out << "AppPreferences(collapsedProjectTaskListIds: ";
  printIds(out, p.collapsedProjectTaskListIds);
  out << ", windowWidth: ";
  printOptional(out, p.windowWidth);
  out << ", windowHeight: ";
  printOptional(out, p.windowHeight);
  out << ", windowX: ";
  printOptional(out, p.windowX);
  out << ", windowY: ";
  printOptional(out, p.windowY);
  out << ", windowIsMaximized: ";
  // Handled apart from printOptional, which would stream a bool as 1 or 0 instead of true or
  // false.
  if (p.windowIsMaximized) {
    out << flag(*p.windowIsMaximized);
  } else {
    out << "null";
  }
  out << ", themePreference: " << storedName(p.themePreference) << ", darkThemeVariant: "
      << storedName(p.darkThemeVariant) << ", accentColor: " << storedName(p.accentColor)
      << ", interfaceScale: " << storedName(p.interfaceScale) << ", taskPreferences: " << p.taskPreferences
      << ", openOn: " << storedName(p.openOn) << ", onboardingCompleted: " << flag(p.onboardingCompleted)
      << ", sidebarVisible: " << flag(p.sidebarVisible)
      << ", showRemindersOnThisDevice: " << flag(p.showRemindersOnThisDevice) << ", sidebarWidth: ";
  printOptional(out, p.sidebarWidth);
  out << ", smartListsSectionCollapsed: " << flag(p.smartListsSectionCollapsed)
      << ", betaUpdatesEnabled: " << flag(p.betaUpdatesEnabled) << ", lastSignInMethod: ";
  // The sign-in method prints without quotes, or as null.
  printOptional(out, p.lastSignInMethod);
  out << ", calendarPanelShown: " << flag(p.calendarPanelShown) << ", calendarPanelOpen: " << flag(p.calendarPanelOpen)
      << ", calendarPanelWidth: ";
  printOptional(out, p.calendarPanelWidth);
  out << ", hiddenCalendarIds: ";
  printIds(out, p.hiddenCalendarIds);
  return out << ")";
}

}  // namespace velmo
