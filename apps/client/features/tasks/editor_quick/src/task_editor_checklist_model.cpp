/*
 * Keeps a list model of checklist rows in step with the draft by mending differences in place
 * instead of resetting. The update walks both lists by index, removing, inserting or moving rows
 * by local id and emitting data changes only where a row's fields differ, so views keep their
 * delegates. indexOf gives views the current position of a local id.
 */
#include "velmo/task_editor_quick/task_editor_checklist_model.h"

#include <algorithm>

namespace velmo {

TaskEditorChecklistModel::TaskEditorChecklistModel(QObject* parent) : QAbstractListModel(parent) {}

int TaskEditorChecklistModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invisible root has children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TaskEditorChecklistModel::data(const QModelIndex& index, int role) const {
  // Invalid or out-of-range indexes answer an empty QVariant.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case LocalIdRole:
      return QString::fromStdString(row.localId);
    case TitleRole:
      return QString::fromStdString(row.title);
    case CompletedRole:
      return row.isCompleted;
    default:
      return {};
  }
}

QHash<int, QByteArray> TaskEditorChecklistModel::roleNames() const {
  return {{LocalIdRole, "localId"}, {TitleRole, "title"}, {CompletedRole, "completed"}};
}

int TaskEditorChecklistModel::indexOf(const QString& localId) const {
  const auto id = localId.toStdString();
  const auto found = std::ranges::find(rows_, id, &TaskEditorChecklistRow::localId);
  // Answers -1 when no row has that local id.
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void TaskEditorChecklistModel::update(std::vector<TaskEditorChecklistRow> next) {
  const auto contains = [](const auto& rows, const std::string& id) {
    return std::ranges::find(rows, id, &TaskEditorChecklistRow::localId) != rows.end();
  };
  // Edits are small (one row typed, added, removed or moved): walk to the
  // first difference and mend it until both lists agree.
  for (std::size_t i = 0; i < std::max(rows_.size(), next.size());) {
    const int at = static_cast<int>(i);
    // Old rows beyond the end of next are removed one at a time.
    if (i >= next.size()) {
      beginRemoveRows({}, at, at);
      rows_.erase(rows_.begin() + at);
      endRemoveRows();
      continue;
    }
    // An id not yet in rows_ is inserted at i.
    if (i >= rows_.size() || !contains(rows_, next[i].localId)) {
      beginInsertRows({}, at, at);
      rows_.insert(rows_.begin() + at, next[i]);
      endInsertRows();
      ++i;
      continue;
    }
    if (rows_[i].localId != next[i].localId) {
      // An old row missing from next is removed; otherwise the wanted row is moved up to i.
      // Example: rows a,b,c and next c,a,b: at 0, a differs from c but is still wanted, so c moves
      // from 2 to 0 and all later positions match.
      if (!contains(next, rows_[i].localId)) {
        beginRemoveRows({}, at, at);
        rows_.erase(rows_.begin() + at);
        endRemoveRows();
        continue;
      }
      const auto from = std::ranges::find(rows_, next[i].localId, &TaskEditorChecklistRow::localId) - rows_.begin();
      beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, at);
      auto moved = rows_[static_cast<std::size_t>(from)];
      rows_.erase(rows_.begin() + from);
      rows_.insert(rows_.begin() + at, std::move(moved));
      endMoveRows();
    }
    // Once the ids line up, a row whose title or completion changed only emits dataChanged.
    if (rows_[i] != next[i]) {
      rows_[i] = next[i];
      Q_EMIT dataChanged(index(at), index(at));
    }
    ++i;
  }
}

}  // namespace velmo
