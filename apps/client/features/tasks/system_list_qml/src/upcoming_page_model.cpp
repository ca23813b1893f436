/*
 * Exposes the Upcoming controller registered in SystemListPageControllers to QML: the week map's
 * weekday letters, days and title, the display mode, and pending flash and scroll requests, plus
 * actions that move the map, switch modes, open a day or drop tasks on it. Every call looks up the
 * controller and its week map afresh. Each registry announcement emits changed(), and without a
 * controller or week map the getters return empty or false values and actions do nothing.
 */
#include "velmo/system_lists_qml/upcoming_page_model.h"

#include "velmo/system_lists_qml/system_list_page_controllers.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

namespace {

UpcomingController* upcoming() { return SystemListPageControllers::upcoming(); }

// A null result covers both no controller and a controller whose agenda has no week map.
const UpcomingWeekMap* weekMap() {
  auto* controller = upcoming();
  return controller && controller->agenda().weekMap ? &*controller->agenda().weekMap : nullptr;
}

// Null for an index outside the map's days or when there is no map, so callers need no separate
// bounds check.
const UpcomingMapDay* mapDay(int index) {
  const auto* map = weekMap();
  if (!map || index < 0 || static_cast<std::size_t>(index) >= map->days.size()) return nullptr;
  return &map->days[static_cast<std::size_t>(index)];
}

QString timingText(UpcomingMapDayTiming timing) {
  switch (timing) {
    case UpcomingMapDayTiming::past: return QStringLiteral("past");
    case UpcomingMapDayTiming::today: return QStringLiteral("today");
    case UpcomingMapDayTiming::future: return QStringLiteral("future");
  }
  return {};
}

}  // namespace

UpcomingPageModel::UpcomingPageModel(QObject* parent)
    : QObject(parent), subscription_(SystemListPageControllers::changes().subscribe([this](bool) { Q_EMIT changed(); })) {}

bool UpcomingPageModel::available() const { return upcoming() != nullptr; }

QStringList UpcomingPageModel::weekdays() const {
  QStringList labels;
  if (const auto* map = weekMap()) {
    for (const auto& letter : map->weekdays) labels << QString::fromStdString(letter);
  }
  return labels;
}

QVariantList UpcomingPageModel::days() const {
  QVariantList days;
  const auto* map = weekMap();
  if (!map) return days;
  for (const auto& day : map->days) {
    days << QVariantMap{{"date", QString::fromStdString(formatDateOnly(day.date))},
                        {"day", static_cast<int>(static_cast<unsigned>(day.date.day()))},
                        {"timing", timingText(day.timing)},
                        {"taskCount", static_cast<int>(day.taskCount)},
                        {"deadlineCount", static_cast<int>(day.deadlineCount)},
                        {"sectionId", QString::fromStdString(day.sectionId.value_or(""))}};
  }
  return days;
}

QString UpcomingPageModel::title() const {
  const auto* map = weekMap();
  auto* controller = upcoming();
  if (!map || !controller) return {};
  // The title spans the whole map, from day 0 to the last day shown, in the controller's locale.
  return QString::fromStdString(map->titleFor(0, map->days.size(), controller->localeName()));
}

bool UpcomingPageModel::byProject() const {
  auto* controller = upcoming();
  return controller && controller->agenda().mode == UpcomingMode::byProject;
}

bool UpcomingPageModel::canShowEarlier() const {
  auto* controller = upcoming();
  return controller && controller->weekMapOffset() > 0;
}

// Empty when nothing is flashing.
QString UpcomingPageModel::flashingSectionId() const {
  auto* controller = upcoming();
  return controller ? QString::fromStdString(controller->flashingSectionId().value_or("")) : QString();
}

QString UpcomingPageModel::scrollSectionId() const {
  auto* controller = upcoming();
  return controller && controller->scrollRequest() ? QString::fromStdString(controller->scrollRequest()->sectionId)
                                                   : QString();
}

// 0 when there is no pending scroll request.
int UpcomingPageModel::scrollSerial() const {
  auto* controller = upcoming();
  return controller && controller->scrollRequest() ? static_cast<int>(controller->scrollRequest()->serial) : 0;
}

bool UpcomingPageModel::openDay(int index) {
  const auto* day = mapDay(index);
  // mapDay only returns a day when a controller exists, so upcoming() is non-null here.
  return day && upcoming()->openMapDay(*day);
}

void UpcomingPageModel::dropOnDay(int index, const QStringList& taskIds) {
  const auto* day = mapDay(index);
  if (!day) return;
  std::vector<std::string> ids;
  for (const auto& id : taskIds) ids.push_back(id.toStdString());
  // Passes an empty completion callback, so the result of the drop is not reported back to QML.
  upcoming()->dropOnMapDay(std::move(ids), *day, {});
}

void UpcomingPageModel::showNextWeeks() {
  if (auto* controller = upcoming()) controller->showNextWeeks();
}

void UpcomingPageModel::showPreviousWeeks() {
  if (auto* controller = upcoming()) controller->showPreviousWeeks();
}

void UpcomingPageModel::showThisWeek() {
  if (auto* controller = upcoming()) controller->showThisWeek();
}

void UpcomingPageModel::setByProject(bool byProject) {
  // false selects by-day mode; there is no third mode reachable from QML.
  if (auto* controller = upcoming()) controller->selectMode(byProject ? UpcomingMode::byProject : UpcomingMode::byDay);
}

}  // namespace velmo
