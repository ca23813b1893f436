#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "velmo/task_editor/task_editor_draft.h"

namespace velmo {

// The draft's visible checklist rows as a list model. Rows keep their
// delegates across edits: an update inserts, removes and moves by local id
// and only changes the data of rows that stay.
class TaskEditorChecklistModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Given by TaskEditorModel")

 public:
  enum Role { LocalIdRole = Qt::UserRole + 1, TitleRole, CompletedRole };

  explicit TaskEditorChecklistModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void update(std::vector<TaskEditorChecklistRow> visibleRows);
  Q_INVOKABLE int indexOf(const QString& localId) const;

 private:
  std::vector<TaskEditorChecklistRow> rows_;
};

}  // namespace velmo
