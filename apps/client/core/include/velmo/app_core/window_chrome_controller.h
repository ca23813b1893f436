#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_core/desktop_window_adapter.h"

namespace velmo {

// What DesktopWindowChrome.qml binds to: the title strip's geometry, following
// the window's caption metrics, and the two window actions of the strip.
class WindowChromeController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Created by the application with its window adapter.")
  // Height of the title strip the content lies under (32 unless the host says).
  Q_PROPERTY(qreal captionHeight READ captionHeight NOTIFY metricsChanged)
  Q_PROPERTY(bool maximized READ maximized NOTIFY metricsChanged)
  // The first drag area spans [0, firstDragAreaWidth); the second starts at
  // secondDragAreaLeft and runs to the right edge. The gap between belongs to
  // the content (the sidebar toggle).
  Q_PROPERTY(qreal firstDragAreaWidth READ firstDragAreaWidth CONSTANT)
  Q_PROPERTY(qreal secondDragAreaLeft READ secondDragAreaLeft CONSTANT)
  // The title-bar accessory's slot: at secondDragAreaLeft, this tall.
  Q_PROPERTY(qreal accessoryHeight READ accessoryHeight CONSTANT)

 public:
  explicit WindowChromeController(DesktopWindowAdapter& adapter, QObject* parent = nullptr);

  qreal captionHeight() const { return adapter_.captionMetrics().height; }
  bool maximized() const { return adapter_.captionMetrics().isMaximized; }
  static qreal firstDragAreaWidth() { return 78; }
  static qreal secondDragAreaLeft() { return 106; }
  static qreal accessoryHeight() { return 33; }

  Q_INVOKABLE void startDragging() { adapter_.startDragging(); }
  Q_INVOKABLE void toggleMaximize() { adapter_.toggleMaximize(); }
  // Hands a press on an edge or corner (Qt::Edges) of the item's window to
  // the window system; false when it cannot resize the window that way.
  Q_INVOKABLE bool startResize(QQuickItem* item, int edges);

 Q_SIGNALS:
  void metricsChanged();

 private:
  DesktopWindowAdapter& adapter_;
  Subscription subscription_;
};

}  // namespace velmo
