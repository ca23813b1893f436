#pragma once

#include <QQuickWindow>
#include <memory>
#include <optional>

#include "velmo/channels/method_channel.h"

namespace velmo {

// The application's one window: frameless (the library draws the title area,
// and the content starts at the window's top edge), owning the host side of
// the window, calendar and login channels for as long as it lives.
//
// The window channel speaks in the coordinates its format was made for:
// points, origin at the bottom-left corner of the primary screen, y growing
// upwards, the rectangle being the window's frame. Qt measures from the top
// left, y growing downwards, so y is converted on the way in and out:
// channelY = primaryScreenHeight - (qtY + frameHeight).
class MainWindow : public QQuickWindow {
  Q_OBJECT

 public:
  explicit MainWindow(BinaryMessenger& messenger);
  ~MainWindow() override;

  // The bounds map of the window's frame, in channel coordinates.
  StandardValue boundsMap() const;
  StandardValue captionMetricsMap() const;
  bool isZoomed() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void handleDesktopWindowCall(const MethodCall& call, MethodResult result);
  void installDesktopWindowObservers();
  // Announces a zoom change, then the resize.
  void sendResizeEvent();
  void sendEvent(const char* name);
  void setPositionFromChannel(double x, double y);

  std::unique_ptr<MethodChannel> desktopWindowChannel_;
  std::unique_ptr<MethodChannel> calendarChannel_;
  std::unique_ptr<MethodChannel> loginChannel_;
  bool wasZoomed_ = false;
  bool wasMinimized_ = false;
};

}  // namespace velmo
