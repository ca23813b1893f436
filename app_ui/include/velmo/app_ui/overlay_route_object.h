#pragma once

#include <QJSValue>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_ui/kit/overlay_route.h"

namespace velmo {

// QML face of an overlay route (velmo/app_ui/kit/overlay_route.h): what
// `AppContextMenu.show`, `FloatingPanel.open` and `KitRoutes` return. The
// caller waits with `route.then(result => ...)`; the result is the picked
// value, or null when the overlay was dismissed.
class OverlayRoute : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool settled READ settled NOTIFY settledChanged)
  Q_PROPERTY(QVariant result READ result NOTIFY settledChanged)

 public:
  using QObject::QObject;

  bool settled() const { return route_.isSettled(); }
  QVariant result() const { return route_.result().value_or(QVariant()); }

  // The overlay's side: true when this call settled the route. The value
  // reaches the caller as it was given (a menu entry keeps its functions).
  Q_INVOKABLE bool complete(const QJSValue& value);
  Q_INVOKABLE bool dismiss();
  // The caller's side: `callback(result)` once settled (at once when it is).
  Q_INVOKABLE void then(const QJSValue& callback);

 Q_SIGNALS:
  void settledChanged();

 private:
  void announce(bool settledNow);

  kit::OverlayRoute<QVariant> route_;
};

}  // namespace velmo
