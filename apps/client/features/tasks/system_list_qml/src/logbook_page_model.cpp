/*
 * Exposes the logbook controller that a pane source has registered in SystemListPageControllers to
 * QML as plain values, lists and maps. Nothing is cached: every getter looks the controller up
 * again and reads its state, view, look-back map or weekly summary at that moment. The constructor
 * subscribes to the registry's change stream and emits changed() on each announcement, so QML
 * re-reads after a controller appears, disappears or updates. When no controller is registered,
 * getters return empty or zero values (monthsLoaded returns 1) and actions do nothing.
 */
#include "velmo/system_lists_qml/logbook_page_model.h"

#include "velmo/system_lists_qml/system_list_page_controllers.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

namespace {

// Resolved on every call rather than stored, so a controller torn down with its pane is never used
// through a stale pointer held here.
LogbookController* logbook() { return SystemListPageControllers::logbook(); }

// The strings are what QML compares against; an enum value outside the three cases yields an empty
// string.
QString timingText(LogbookMapDayTiming timing) {
  switch (timing) {
    case LogbookMapDayTiming::past: return QStringLiteral("past");
    case LogbookMapDayTiming::today: return QStringLiteral("today");
    case LogbookMapDayTiming::future: return QStringLiteral("future");
  }
  return {};
}

}  // namespace

// The subscription object is kept as a member so the callback stays connected for as long as this
// model lives; the bool payload is ignored.
LogbookPageModel::LogbookPageModel(QObject* parent)
    : QObject(parent), subscription_(SystemListPageControllers::changes().subscribe([this](bool) { Q_EMIT changed(); })) {}

bool LogbookPageModel::available() const { return logbook() != nullptr; }

QString LogbookPageModel::searchText() const {
  return logbook() ? QString::fromStdString(logbook()->state().searchText) : QString();
}

void LogbookPageModel::setSearchText(const QString& text) {
  if (auto* controller = logbook()) controller->setSearchText(text.toStdString());
}

// True once the controller's state holds a parsed search, which can differ from searchText being
// non-empty.
bool LogbookPageModel::searching() const { return logbook() && logbook()->state().search().has_value(); }

int LogbookPageModel::resultCount() const {
  return logbook() ? static_cast<int>(logbook()->view().entryCount) : 0;
}

int LogbookPageModel::status() const { return logbook() ? static_cast<int>(logbook()->state().status) : 0; }

void LogbookPageModel::selectStatus(int status) {
  // Only 0, 1 and 2 reach the controller, matching the three entries statusLabels returns; any
  // other index from QML is dropped silently.
  if (auto* controller = logbook(); controller && status >= 0 && status <= 2) {
    controller->selectStatus(static_cast<LogbookStatusFilter>(status));
  }
}

QStringList LogbookPageModel::statusLabels() const {
  QStringList labels;
  // The order here fixes the index QML passes back to selectStatus: 0 all, 1 completed, 2
  // canceled.
  for (const auto status : {LogbookStatusFilter::all, LogbookStatusFilter::completed, LogbookStatusFilter::canceled}) {
    labels << QString::fromStdString(labelOf(status));
  }
  return labels;
}

QStringList LogbookPageModel::weekdayLabels() const {
  QStringList labels;
  if (auto* controller = logbook()) {
    if (const auto map = controller->lookBackMap()) {
      for (const auto& label : map->weekdayLabels) labels << QString::fromStdString(label);
    }
  }
  return labels;
}

// Each day becomes a map with its ISO-style date text, day of month, timing text, counts, a list
// of {title, canceled} projects and whether it can be selected; no map yields an empty list.
QVariantList LogbookPageModel::mapDays() const {
  QVariantList days;
  auto* controller = logbook();
  const auto map = controller ? controller->lookBackMap() : std::nullopt;
  if (!map) return days;
  for (const auto& day : map->days) {
    QVariantList projects;
    for (const auto& project : day.projects) {
      projects << QVariantMap{{"title", QString::fromStdString(project.title)}, {"canceled", project.isCanceled}};
    }
    // The day of month goes through unsigned before int because the date type's day() is not
    // directly an int.
    days << QVariantMap{{"date", QString::fromStdString(formatDateOnly(day.date))},
                        {"day", static_cast<int>(static_cast<unsigned>(day.date.day()))},
                        {"timing", timingText(day.timing)},
                        {"completedCount", static_cast<int>(day.completedCount)},
                        {"canceledCount", static_cast<int>(day.canceledCount)},
                        {"projects", projects},
                        {"selectable", day.isSelectable()}};
  }
  return days;
}

// A positive week offset means the map has been moved back in time, so there are later weeks to
// return to.
bool LogbookPageModel::canShowLaterWeeks() const { return logbook() && logbook()->state().mapOffsetWeeks > 0; }

// An empty map when there is no controller or no summary; busiestTitle and busiestCount are
// present only when a busiest project exists, so QML must handle missing keys.
QVariantMap LogbookPageModel::summary() const {
  auto* controller = logbook();
  const auto summary = controller ? controller->weeklySummary() : std::nullopt;
  if (!summary) return {};
  QVariantMap map{{"completedThisWeek", static_cast<int>(summary->completedThisWeek)},
                  {"canceledThisWeek", static_cast<int>(summary->canceledThisWeek)},
                  {"completedLastWeek", static_cast<int>(summary->completedLastWeek)}};
  if (summary->busiestProject) {
    map.insert("busiestTitle", QString::fromStdString(summary->busiestProject->title));
    map.insert("busiestCount", static_cast<int>(summary->busiestProject->count));
  }
  return map;
}

bool LogbookPageModel::needsOlderMonth() const { return logbook() && logbook()->view().needsOlderMonth(); }
bool LogbookPageModel::hasOlderHistory() const { return logbook() && logbook()->view().hasOlderHistory; }
// Without a controller this reports 1, not 0.
int LogbookPageModel::monthsLoaded() const { return logbook() ? logbook()->state().monthsLoaded : 1; }

void LogbookPageModel::showEarlierWeeks() {
  if (auto* controller = logbook()) controller->showEarlierWeeks();
}

void LogbookPageModel::showLaterWeeks() {
  if (auto* controller = logbook()) controller->showLaterWeeks();
}

void LogbookPageModel::showToday() {
  if (auto* controller = logbook()) controller->showToday();
}

// Returns the day's section id so QML can scroll to it, and an empty string when there is no map,
// the index is outside the days (seven days, index 7 gives empty) or the day is not selectable.
QString LogbookPageModel::revealDay(int index) {
  auto* controller = logbook();
  const auto map = controller ? controller->lookBackMap() : std::nullopt;
  if (!map || index < 0 || static_cast<std::size_t>(index) >= map->days.size()) return {};
  const auto& day = map->days[static_cast<std::size_t>(index)];
  if (!day.isSelectable()) return {};
  // controller is non-null here because a map was only obtained from a controller.
  controller->revealDay(day.date);
  return QString::fromStdString(logbookDaySectionId(day.date));
}

// The caller passes the monthsLoaded value it last saw, which the controller receives to judge
// whether the request still applies.
void LogbookPageModel::loadPreviousMonth(int expectedMonthsLoaded) {
  if (auto* controller = logbook()) controller->loadPreviousMonth(expectedMonthsLoaded);
}

}  // namespace velmo
