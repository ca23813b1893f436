/*
 * Re-emits the adapter's caption-metric changes as metricsChanged and asks the window holding an
 * item to start a system resize. A null item, no window or zero edges returns false.
 */
#include "velmo/app_core/window_chrome_controller.h"

#include <QQuickWindow>

namespace velmo {

WindowChromeController::WindowChromeController(DesktopWindowAdapter& adapter, QObject* parent)
    : QObject(parent), adapter_(adapter) {
  subscription_ = adapter_.captionMetricsChanges().subscribe([this](const WindowCaptionMetrics&) {
    Q_EMIT metricsChanged();
  });
}

bool WindowChromeController::startResize(QQuickItem* item, int edges) {
  QQuickWindow* window = item ? item->window() : nullptr;
  if (!window || edges == 0) return false;
  return window->startSystemResize(Qt::Edges(edges));
}

}  // namespace velmo
