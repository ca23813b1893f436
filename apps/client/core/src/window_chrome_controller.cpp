#include "velmo/app_core/window_chrome_controller.h"

namespace velmo {

WindowChromeController::WindowChromeController(DesktopWindowAdapter& adapter, QObject* parent)
    : QObject(parent), adapter_(adapter) {
  subscription_ = adapter_.captionMetricsChanges().subscribe([this](const WindowCaptionMetrics&) {
    Q_EMIT metricsChanged();
  });
}

}  // namespace velmo
