/*
 * Exposes a route that settles once with a value or a dismissal to QML. complete and dismiss emit
 * settledChanged only for the call that actually settled the route, and then gives a callable
 * JavaScript callback the picked value, or null on dismissal.
 */
#include "velmo/app_ui/overlay_route_object.h"

#include <QtDebug>

namespace velmo {

bool OverlayRoute::complete(const QJSValue& value) {
  const bool settledNow = route_.complete(QVariant::fromValue(value));
  announce(settledNow);
  return settledNow;
}

bool OverlayRoute::dismiss() {
  const bool settledNow = route_.dismiss();
  announce(settledNow);
  return settledNow;
}

void OverlayRoute::announce(bool settledNow) {
  if (settledNow) Q_EMIT settledChanged();
}

void OverlayRoute::then(const QJSValue& callback) {
  if (!callback.isCallable()) return;
  route_.whenSettled([this, callback](const kit::OverlayRoute<QVariant>::Result& result) {
    const QJSValue argument = result ? result->value<QJSValue>() : QJSValue(QJSValue::NullValue);
    const QJSValue outcome = QJSValue(callback).call({argument});
    // A throwing callback must not stop the waiters after it.
    if (outcome.isError()) qWarning().noquote() << "velmo.ui: a route callback threw:" << outcome.toString();
  });
}

}  // namespace velmo
