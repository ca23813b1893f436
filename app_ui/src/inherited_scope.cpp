#include "velmo/app_ui/inherited_scope.h"

#include <QQuickItem>

namespace velmo {
namespace {

// A source declared inside an item is one of its direct QObject children.
QObject* sourceDeclaredIn(QQuickItem* item, const QMetaObject* type) {
  for (QObject* child : item->children()) {
    if (type->cast(child)) return child;
  }
  return nullptr;
}

}  // namespace

InheritedScopeLookup::InheritedScopeLookup(QQuickItem* item, const QMetaObject* sourceType, QObject* parent)
    : QObject(parent), item_(item), sourceType_(sourceType) {
  resolve();
}

void InheritedScopeLookup::watch(QObject* object) {
  watches_.append(connect(object, &QObject::destroyed, this, &InheritedScopeLookup::resolve, Qt::QueuedConnection));
}

void InheritedScopeLookup::resolve() {
  for (const auto& connection : watches_) disconnect(connection);
  watches_.clear();
  QObject* found = nullptr;
  for (QQuickItem* at = item_; at && !found; at = at->parentItem()) {
    // Any move on the way up can bring another source nearer.
    watches_.append(connect(at, &QQuickItem::parentChanged, this, &InheritedScopeLookup::resolve));
    found = sourceDeclaredIn(at, sourceType_);
  }
  if (found) watch(found);
  if (found == source_) return;
  source_ = found;
  Q_EMIT sourceChanged();
}

}  // namespace velmo
