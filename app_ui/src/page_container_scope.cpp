/*
 * Lets QML items read page layout values from the nearest enclosing source object. Each source
 * holds a mode and two insets and signals changed only when a value really changes. The attached
 * scope finds its source through an inherited lookup and moves its connection whenever the lookup
 * reports a different source. It re-emits changed only when the four values it exposes differ from
 * the set it last reported.
 */
#include "velmo/app_ui/page_container_scope.h"

#include <QQuickItem>

#include "velmo/app_ui/kit/layout_rules.h"

namespace velmo {

void PageContainerScopeSource::setMode(const QString& mode) {
  if (mode == mode_) return;
  mode_ = mode;
  Q_EMIT changed();
}

void PageContainerScopeSource::setHorizontalInset(qreal inset) {
  if (qFuzzyCompare(inset, horizontalInset_)) return;
  horizontalInset_ = inset;
  Q_EMIT changed();
}

void PageContainerScopeSource::setVerticalInset(qreal inset) {
  if (qFuzzyCompare(inset, verticalInset_)) return;
  verticalInset_ = inset;
  Q_EMIT changed();
}

PageContainerScope::PageContainerScope(QObject* attachee) : QObject(attachee) {
  // Only item attachees get a lookup, so for any other object the constructor never calls follow.
  if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
    lookup_ = new InheritedScopeLookup(item, &PageContainerScopeSource::staticMetaObject, this);
    connect(lookup_, &InheritedScopeLookup::sourceChanged, this, &PageContainerScope::follow);
    follow();
  }
}

PageContainerScope* PageContainerScope::qmlAttachedProperties(QObject* object) {
  return new PageContainerScope(object);
}

qreal PageContainerScope::maxContentWidth() { return kit::kPageMaxContentWidth; }

PageContainerScope::Values PageContainerScope::current() const {
  return {present(), mode(), horizontalInset(), verticalInset()};
}

void PageContainerScope::follow() {
  // The old source must be disconnected first, or a replaced source would keep driving updates.
  disconnect(sourceConnection_);
  source_ = qobject_cast<PageContainerScopeSource*>(lookup_->source());
  if (source_) sourceConnection_ = connect(source_, &PageContainerScopeSource::changed, this, &PageContainerScope::update);
  update();
}

// Readers hear only of real changes.
void PageContainerScope::update() {
  const Values now = current();
  if (now == shown_) return;
  shown_ = now;
  Q_EMIT changed();
}

}  // namespace velmo
