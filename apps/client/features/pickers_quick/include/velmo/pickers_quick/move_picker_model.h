#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The Move picker's rows for its view: the destinations of PickerData's
// catalog whose labels contain the search text, the current home marked. A
// press leaves through `chosen` (a destination map, see picker_values.h).
class MovePickerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool includeInbox READ includeInbox WRITE setIncludeInbox NOTIFY changed)
  Q_PROPERTY(bool includeProjects READ includeProjects WRITE setIncludeProjects NOTIFY changed)
  Q_PROPERTY(QVariantMap current READ current WRITE setCurrent NOTIFY changed)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  // {key, label, depth, icon, current, dividerAfter, destination}
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  // "Loading destinations…", "Unable to load destinations.", "No destinations match …", or empty.
  Q_PROPERTY(QString message READ message NOTIFY changed)

 public:
  explicit MovePickerModel(QObject* parent = nullptr);

  bool includeInbox() const { return includeInbox_; }
  void setIncludeInbox(bool include);
  bool includeProjects() const { return includeProjects_; }
  void setIncludeProjects(bool include);
  QVariantMap current() const { return current_; }
  void setCurrent(const QVariantMap& current);
  QString query() const { return query_; }
  void setQuery(const QString& query);

  QVariantList rows() const { return rows_; }
  QString message() const { return message_; }

  Q_INVOKABLE void choose(int index);

 Q_SIGNALS:
  void changed();
  void chosen(const QVariantMap& destination);

 private:
  void rebuild();

  bool includeInbox_ = true;
  bool includeProjects_ = true;
  QVariantMap current_;
  QString query_;
  QVariantList rows_;
  QString message_;
};

}  // namespace velmo
