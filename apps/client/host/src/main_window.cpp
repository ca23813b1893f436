/*
 * Builds the frameless main window and wires three method channels to it: a window channel for
 * sizing, state and dragging commands, plus the calendar and login channels. Window positions
 * cross the channel with y measured upward from the bottom of the primary screen, so boundsMap and
 * setPositionFromChannel convert in both directions. Qt's state, resize and move notifications go
 * back over the window channel as one-way events. The wasMinimized_ and wasZoomed_ flags make
 * minimise, maximise and restore events fire once per change. The destructor detaches the handlers
 * and drops the window channel so that late events are not sent.
 */
#include "velmo/host/main_window.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "velmo/host/calendar_channel.h"
#include "velmo/host/login_channel.h"

namespace velmo {
namespace {

using Map = StandardValue::Map;

inline constexpr const char* kWindowChannel = "com.dorvex.velmotasks/window";
// The title strip the content lies under, in logical pixels.
constexpr double kCaptionHeight = 32.0;

// Height of the primary screen: the reference of the channel's upward y axis.
double primaryScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, the reference height is 0.
  return screen ? screen->geometry().height() : 0.0;
}

// The two numbers of a sizing argument, when it is a map holding both.
std::optional<std::pair<double, double>> numberPair(const StandardValue& argument, const char* first,
                                                    const char* second) {
  // If either key is missing or either value is not a number, the result is nullopt, and the
  // caller then leaves the window unchanged.
  const StandardValue* a = argument.find(first);
  const StandardValue* b = argument.find(second);
  if (!a || !b) return std::nullopt;
  const auto x = a->number();
  const auto y = b->number();
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

// Rounds to the nearest pixel, with halves going away from zero: 799.5 becomes 800.
int toPixels(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

MainWindow::MainWindow(BinaryMessenger& messenger) {
  // Frameless: no system title bar; the library draws its own title area.
  setFlags(Qt::Window | Qt::FramelessWindowHint);
  setTitle(QStringLiteral("Velmo"));

  desktopWindowChannel_ = std::make_unique<MethodChannel>(messenger, kWindowChannel);
  desktopWindowChannel_->setMethodCallHandler(
      [window = QPointer<MainWindow>(this)](const MethodCall& call, MethodResult result) {
        // The QPointer guards against a call that arrives after the window is destroyed; such a
        // call is never answered.
        if (window) window->handleDesktopWindowCall(call, std::move(result));
        // Gone: no reply at all.
      });
  installDesktopWindowObservers();
  calendarChannel_ = std::make_unique<MethodChannel>(messenger, kHostCalendarChannel);
  installCalendarChannelHandler(*calendarChannel_);
  loginChannel_ = std::make_unique<MethodChannel>(messenger, kHostLoginChannel);
  installLoginChannelHandler(*loginChannel_, AutostartEntry());
}

MainWindow::~MainWindow() {
  desktopWindowChannel_->setMethodCallHandler({});
  calendarChannel_->setMethodCallHandler({});
  loginChannel_->setMethodCallHandler({});
  // With the channel gone, sendEvent returns early for resize or move notifications raised while
  // the window tears down.
  desktopWindowChannel_.reset();
}

bool MainWindow::isZoomed() const { return windowStates().testFlag(Qt::WindowMaximized); }

StandardValue MainWindow::boundsMap() const {
  const QRect frame = frameGeometry();
  // Flips to the channel's upward axis. On a 1080-high screen, a frame at y 100 that is 800 high
  // has its bottom at 900, and is reported as y 180.
  const double bottom = primaryScreenHeight() - (frame.y() + frame.height());
  return Map{{"x", double(frame.x())},
             {"y", bottom},
             {"width", double(frame.width())},
             {"height", double(frame.height())}};
}

StandardValue MainWindow::captionMetricsMap() const {
  return Map{{"leftInset", 0.0},
             {"rightInset", 0.0},
             {"height", kCaptionHeight},
             {"scaleFactor", devicePixelRatio()},
             {"isMaximized", isZoomed()}};
}

void MainWindow::setPositionFromChannel(double x, double y) {
  const int frameHeight = frameGeometry().height();
  // The inverse of boundsMap: y 180 with an 800-high frame on a 1080-high screen puts the frame's
  // top at 1080 - 180 - 800 = 100.
  setFramePosition(QPoint(toPixels(x), toPixels(primaryScreenHeight() - y - frameHeight)));
}

void MainWindow::handleDesktopWindowCall(const MethodCall& call, MethodResult result) {
  const std::string& method = call.method;
  if (method == "close") {
    close();
  } else if (method == "toggleMaximize") {
    isZoomed() ? showNormal() : showMaximized();
  } else if (method == "maximize") {
    if (!isZoomed()) showMaximized();
  } else if (method == "restore") {
    if (isZoomed()) showNormal();
  } else if (method == "minimize") {
    showMinimized();
  } else if (method == "isFullscreen") {
    return result.success(windowStates().testFlag(Qt::WindowFullScreen));
  } else if (method == "toggleFullscreen") {
    windowStates().testFlag(Qt::WindowFullScreen) ? showNormal() : showFullScreen();
  } else if (method == "setMinimumSize") {
    // If either number is missing, the arguments are ignored, but the call is still answered with
    // success.
    if (auto size = numberPair(call.arguments, "width", "height")) {
      setMinimumSize(QSize(toPixels(size->first), toPixels(size->second)));
    }
  } else if (method == "setSize") {
    if (auto size = numberPair(call.arguments, "width", "height")) resize(toPixels(size->first), toPixels(size->second));
  } else if (method == "setPosition") {
    if (auto position = numberPair(call.arguments, "x", "y")) setPositionFromChannel(position->first, position->second);
  } else if (method == "center") {
    if (const QScreen* target = screen()) {
      const QRect area = target->availableGeometry();
      const QRect frame = frameGeometry();
      // Centres the frame in the screen's available area, which leaves out panels; the integer
      // halves round down.
      setFramePosition(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
  } else if (method == "getBounds") {
    return result.success(boundsMap());
  } else if (method == "show") {
    show();
    raise();
    requestActivate();
  } else if (method == "startDragging") {
    // Works only while a button is held; the system refuses otherwise.
    startSystemMove();
  } else if (method == "getCaptionMetrics") {
    return result.success(captionMetricsMap());
  } else if (method == "setPassthroughRegions") {
    // accepted and ignored
  } else {
    return result.notImplemented();
  }
  // Queries return their value above. Every command that reaches this point, including ignored
  // ones, is answered with success and no value.
  result.success();
}

void MainWindow::installDesktopWindowObservers() {
  connect(this, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
    if (state == Qt::WindowMinimized) {
      // Announced once, however often the platform repeats the state.
      if (!wasMinimized_) sendEvent("onWindowMinimized");
      wasMinimized_ = true;
      return;
    }
    // The first state change after a minimise counts as leaving it and always sends a resize
    // event. That event also emits maximize or restore if the zoom state changed in the meantime.
    if (wasMinimized_) {  // de-miniaturised
      wasMinimized_ = false;
      sendResizeEvent();
      return;
    }
    // A zoom that left the size as it was still counts.
    if (isZoomed() != wasZoomed_) sendResizeEvent();
  });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QQuickWindow::resizeEvent(event);
  sendResizeEvent();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QQuickWindow::moveEvent(event);
  sendEvent("onWindowMoved");
}

void MainWindow::sendResizeEvent() {
  const bool zoomed = isZoomed();
  if (zoomed != wasZoomed_) {
    sendEvent(zoomed ? "onWindowMaximized" : "onWindowRestored");
    wasZoomed_ = zoomed;
  }
  sendEvent("onWindowResized");
}

void MainWindow::sendEvent(const char* name) {
  if (!desktopWindowChannel_) return;
  // One-way: the host neither waits for nor reads a reply.
  desktopWindowChannel_->invokeMethod(name, boundsMap());
}

}  // namespace velmo
