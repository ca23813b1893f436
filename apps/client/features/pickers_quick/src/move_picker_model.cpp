/*
 * Builds the Move picker's rows from the shared PickerData catalog. Every input change and every
 * catalog change rebuilds the rows from scratch. While the catalog is loading or has failed there
 * are no rows, only a message. Otherwise the destinations are filtered by the query and marked
 * against the `current` map, and `choose` emits the chosen row's destination map.
 */
#include "velmo/pickers_quick/move_picker_model.h"

#include "velmo/pickers/move_picker_rows.h"
#include "velmo/pickers_quick/picker_data.h"
#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

namespace {

// One icon per destination kind: inbox, area, project with a section, and project without one. Any
// other destination, such as none, gets "circle-off".
QString iconOf(const TaskMovementDestination& destination) {
  if (std::holds_alternative<TaskMovementInbox>(destination)) return QStringLiteral("inbox");
  if (std::holds_alternative<TaskMovementArea>(destination)) return QStringLiteral("box");
  if (const auto* project = std::get_if<TaskMovementProject>(&destination)) {
    return project->sectionId ? QStringLiteral("rows-3") : QStringLiteral("circle-dashed");
  }
  return QStringLiteral("circle-off");
}

}  // namespace

MovePickerModel::MovePickerModel(QObject* parent) : QObject(parent) {
  connect(&PickerData::instance(), &PickerData::catalogChanged, this, &MovePickerModel::rebuild);
  rebuild();
}

void MovePickerModel::setIncludeInbox(bool include) {
  if (include == includeInbox_) return;
  includeInbox_ = include;
  rebuild();
}

void MovePickerModel::setIncludeProjects(bool include) {
  if (include == includeProjects_) return;
  includeProjects_ = include;
  rebuild();
}

void MovePickerModel::setCurrent(const QVariantMap& current) {
  if (current == current_) return;
  current_ = current;
  rebuild();
}

void MovePickerModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  rebuild();
}

void MovePickerModel::rebuild() {
  // Both are cleared first, so a loading or failed catalog never shows stale rows.
  rows_.clear();
  message_.clear();
  PickerData& data = PickerData::instance();
  if (data.catalogState() == QLatin1String("error")) {
    message_ = QStringLiteral("Unable to load destinations.");
  } else if (data.catalogState() == QLatin1String("loading")) {
    message_ = QStringLiteral("Loading destinations\u2026");
  } else {
    const MovePickerRows shown =
        filterMoveDestinations(data.destinations(includeInbox_, includeProjects_), toStdString(query_));
    // The filter can return a message along with its rows, for example when nothing matches the
    // query.
    if (shown.emptyMessage) message_ = toQString(*shown.emptyMessage);
    // The current map is parsed once for all rows, not once per row.
    const auto current = destinationFromVariant(current_);
    for (std::size_t index = 0; index < shown.rows.size(); ++index) {
      const MoveDestinationRow& row = shown.rows[index];
      const bool isNone = std::holds_alternative<TaskMovementNone>(row.destination);
      // Each row carries its destination as a map, so `choose` hands back exactly the destination
      // that was shown.
      rows_.append(QVariantMap{{QStringLiteral("key"), toQString(moveDestinationKey(row.destination))},
                               {QStringLiteral("label"), toQString(row.label)},
                               {QStringLiteral("depth"), row.depth},
                               {QStringLiteral("icon"), iconOf(row.destination)},
                               {QStringLiteral("current"), sameMoveDestination(row.destination, current)},
                               {QStringLiteral("dividerAfter"), isNone && index + 1 < shown.rows.size()},
                               {QStringLiteral("destination"), destinationToVariant(row.destination)}});
    }
  }
  Q_EMIT changed();
}

void MovePickerModel::choose(int index) {
  // The index is checked against the rows built by the most recent rebuild.
  if (index < 0 || index >= rows_.size()) return;
  Q_EMIT chosen(rows_.at(index).toMap().value(QStringLiteral("destination")).toMap());
}

}  // namespace velmo
