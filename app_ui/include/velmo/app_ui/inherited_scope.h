#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QQuickItem;

namespace velmo {

// Finds, for one item, the nearest source of an inherited scope: a QObject
// of a given type declared directly inside the item or one of its ancestors.
// It follows the tree: when the item or an ancestor on the way up is moved,
// or the source goes away, it looks again and emits `sourceChanged`.
class InheritedScopeLookup : public QObject {
  Q_OBJECT

 public:
  InheritedScopeLookup(QQuickItem* item, const QMetaObject* sourceType, QObject* parent = nullptr);

  QObject* source() const { return source_; }

 Q_SIGNALS:
  void sourceChanged();

 private:
  void resolve();
  void watch(QObject* object);

  QPointer<QQuickItem> item_;
  const QMetaObject* sourceType_;
  QPointer<QObject> source_;
  QList<QMetaObject::Connection> watches_;
};

}  // namespace velmo
